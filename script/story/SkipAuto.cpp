/*
 * Switches skip and auto mode for the player and tells which switches are available now. Turning
 * either mode on turns the other off, and each change ends in Refresh, so that the buttons and the
 * indicator match the flags. The actual skipping and waiting happen elsewhere, from these flags.
 */
#include "script/story/SkipAuto.h"

#include "engine/gui/GuiWindow.h"
#include "engine/sound/DSMovie9.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryScene.h"
#include "script/story/WindowWidgets.h"
#include "core/GameMode.h"
#include "core/Settings.h"
#include "core/SystemMenuServices.h"

namespace {

bool ToolkitWindowsHidden() { return AllGuiWindowsHaveFlag(GUIWND_HIDDEN) != 0; }

// The story shows, with nothing over it that takes the input.
bool StoryFree()
{
    return g_GameMode == MODE_ADV && !IsMoviePlaying() && !GetSystemMenuServices().IsSystemMenuOpen();
}

void Refresh()
{
    RefreshButtonStates();
    ShowIndicator();
}

} // namespace

bool CanToggleSkipMode()
{
    // A mode that is on can be switched off whatever covers the story; the other conditions only
    // guard switching it on.
    return g_SkipMode != 0 || (StoryFree() && g_SkipHeld == 0 && !IsBacklogOpen() && ToolkitWindowsHidden());
}

bool CanToggleAutoMode() { return g_AutoMode != 0 || (StoryFree() && !IsBacklogOpen() && ToolkitWindowsHidden()); }

bool CanOpenBacklog() { return StoryFree() && g_SystemFlags[5] == 0 && !g_MessageLog.records.empty(); }

void ToggleSkipMode()
{
    // Skipping may start on a page read before, or on any page when unseen text may be skipped.
    const bool allowed = g_MsgSkipUnseen != 0 || g_TextUnread == 0;
    // The conditional covers the whole && chain, so a failed condition gives 0 just as a second
    // press does.
    g_SkipMode = allowed && ToolkitWindowsHidden() && g_SkipMode == 0 ? 1 : 0;
    g_AutoMode = 0;
    // While the script holds skip back, the state of the running frame is left alone.
    if (g_SkipHeld == 0)
        g_SkipRunning = g_SkipMode;
    Refresh();
}

void ToggleAutoMode()
{
    g_AutoMode = ToolkitWindowsHidden() && g_AutoMode == 0 ? 1 : 0;
    g_SkipMode = 0;
    // Auto mode cannot run behind the open backlog, so switching it on closes that first.
    if (g_AutoMode != 0 && IsBacklogOpen())
        CloseBacklog();
    Refresh();
}

void StopSkipMode()
{
    g_SkipMode = 0;
    Refresh();
}

void StopSkipAndAuto()
{
    g_SkipMode = 0;
    g_AutoMode = 0;
    Refresh();
}
