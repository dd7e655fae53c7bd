/*
 * Builds the description once and refreshes its height per call, which earlier references see too.
 */
#include "dungeon/hud/PanelFont.h"

#include "core/ScreenLayout.h"
#include "engine/gui/GuiWindow.h"
#include "gamedata/Int32Range.h"

const LOGFONTA& GetPanelFont()
{
    static LOGFONTA font = MakeBuiltInGuiFont();
    font.lfHeight = TruncateToInt32(g_ScreenScale * 18.0);
    font.lfWeight = 700;
    return font;
}
