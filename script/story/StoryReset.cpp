// Emptying the story system (ResetAdv), the restart from the start script,
// and the release of the message window when the story leaves the screen.
#include "engine/files/DataPath.h"
#include "engine/gui/GuiWindow.h"
#include "engine/sound/DSMovie9.h"
#include "script/ScriptRunner.h"
#include "script/StoryMedia.h"
#include "script/VariableStore.h"
#include "script/story/Links.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/StoryScene.h"
#include "script/story/StoryShell.h"
#include "script/story/TextPlanes.h"
#include "script/story/WindowWidgets.h"
#include "core/GameMode.h"
#include "core/SystemData.h"
#include "core/SystemMenuServices.h"

// Drops what the message window draws with: layers, links, the face, the text planes and the
// backlog's drawing. The message log itself stays; ResetAdv clears it separately.
void ReleaseMessageWindow()
{
    ReleaseLayers(nullptr);
    ClearLinks();
    RemoveFace();
    ReleaseTextPlanes();
    ReleaseBacklogDrawing();
    // Also drops kWindowShown, so no flag survives of a window whose planes are gone.
    g_MessageWindowFlags = 0;
}

void ResetAdv()
{
    StoryShellServices& shell = GetStoryShell();
    g_RestartRequested = 0;
    SystemMenuServices& menus = GetSystemMenuServices();
    menus.CloseScriptSaveLoadScreens();
    menus.CloseAllSystemMenus();
    ReleaseScript();
    g_CancelLabels.clear();
    g_ModeStack.clear();
    g_GameMode = MODE_NONE;
    ReleaseMessageWindow();
    CloseBacklog();
    DeleteBacklogView();
    ClearMessageLog();
    shell.ReleaseTitle();
    shell.EndStaffRoll();
    GetSceneManager().ReleaseSceneMgr();
    GetStoryDungeon().ResetBattleState();
    DestroyAllGuiWindows();
    ResetMessageWindowState();
    g_SpeakerName.clear();
    CloseMovie();
    _stopmusic();
    StopStoryVoice();
    _stopsound("");
    StartScriptManager();
    // Cleared before LoadSystemData, so that whatever the load stores in the variables is kept.
    g_ScriptVars.Clear();
    LoadSystemData();
    g_CurtainTime = 0.0;
    g_CurtainFlag = 0;
    // ReleaseMessageWindow has already cleared the links; the repeat leaves the list empty after
    // the script manager's start and the system data load as well.
    ClearLinks();
}

bool RestartAdv()
{
    // The reset is not undone when the script fails to start: a false result leaves an emptied
    // story system in MODE_NONE.
    ResetAdv();
    return RunScriptAtLabel(MakeDataPath(kAssetScript, "start"), "restart", 0) != 0;
}
