/*
 * Shows or hides the message window with a fade, and clears away a page the player is done with.
 */
#include "script/story/PageControl.h"

#include "script/story/MessageWindowState.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/TextPlanes.h"
#include "script/story/WindowWidgets.h"
#include "core/CursorState.h"
#include "core/Settings.h"

void ShowMessageWindow(bool show)
{
    g_MessageShown = show ? 1 : 0;
    g_MessageFadeTime = MessageFadeStart();
    SetIndicatorVisible(show);
}

void DismissPage()
{
    // The next _text sees this as a new page and clears the planes first.
    g_MessageLineCount = -1;
    g_WaitingForPlayer = 0;
    g_WaitMs = 0;
    g_MessageShown = 0;
    g_MessageFadeTime = 0.0f;
    ResetTextPlanes();
    if (g_VoiceSkip != 0 && GetStoryVoice().IsVoicePlaying())
        StopStoryVoice();
    // While button 0 is held the pointer keeps its present kind.
    if (!IsMouseButtonDown(0))
        SetCursorKind(0);
}
