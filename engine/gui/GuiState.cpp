/*
 * Holds the one state object the toolkit's code shares, starting with the built-in font, and the
 * reset that restarts the help balloon's wait.
 */
#include "engine/gui/GuiState.h"

#include <cstring>

#include "engine/gui/GuiBalloon.h"
#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiWindow.h"

GuiState g_GuiState = {.defaultFont = MakeBuiltInGuiFont()};

LOGFONTA MakeBuiltInGuiFont()
{
    LOGFONTA font{};
    font.lfHeight = 20;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    return font;
}

void ResetGuiBalloon()
{
    g_GuiState.balloonClock = 0.0;
    g_GuiState.balloonCountdown = GetGuiHost().BalloonTimeMs();
    delete g_GuiState.helpBalloon;
    g_GuiState.helpBalloon = nullptr;
    // Lets a balloon whose creation failed be tried again after the new delay.
    g_GuiState.helpBalloonFailed = false;
}
