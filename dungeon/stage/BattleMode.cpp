/*
 * Connects the stage in g_BtScene to the game's mode table, the main window's messages and story
 * scenes. InstallBattleMode registers update, draw and message handling as one mode row, and gives
 * the story an adapter that forwards to the same free functions. These check for a scene before
 * touching it, so the mode can run while none exists. ExecTestView builds a scene of its own and
 * switches the mode on.
 */
#include "dungeon/stage/BattleMode.h"

#include "core/CursorState.h"
#include "core/GameMode.h"
#include "dungeon/battle/TurnLoop.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/stage/StageSave.h"
#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "platform/win32/Messages.h"
#include "script/ScriptConstants.h"
#include "script/story/StoryNeighbours.h"

namespace {

// The turn loop's player phase, whose input code sets the cursor itself.
constexpr int32_t kPlayerPhase = 4;
constexpr int kFieldCursor = 1;
constexpr int32_t kTestViewRoomSize = 9;
constexpr int32_t kFloorOfNegative = 3;

// The stage as a story scene sees it beneath itself: it keeps running and
// is drawn as the background while enabled; a story reset drops it, and any
// dungeon menu the story opened (a town's shop) with it.
class StageUnderStory final : public StoryDungeonServices {
public:
    // The leading :: picks the free function; without it the method would call itself without end.
    bool IsBattleActive() override { return ::IsBattleActive(); }
    void UpdateBattleMode(double step) override { ::UpdateBattleMode(step); }
    void DrawBattleScene() override { DrawBattleMode(); }
    void ResetBattleState() override
    {
        CloseAllMenus();
        ::ResetBattleState();
    }
};

} // namespace

int UpdateBattleMode(double dt)
{
    if (g_BtScene == nullptr)
        return 0;
    return UpdateBattleScene(g_BtSceneEnable ? dt : 0.0);
}

int DrawBattleMode()
{
    if (!IsBattleActive())
        return 0;
    return g_BtScene->Draw();
}

int BattleWndProc(HWND, UINT message, WPARAM, LPARAM)
{
    constexpr int kPassOn = 1;
    constexpr int kConsumed = 0;
    if (g_BtScene == nullptr)
        return kPassOn;
    switch (message) {
    case WM_MOUSEMOVE:
        if (g_BtScene->state != kPlayerPhase)
            SetCursorKind(kFieldCursor);
        return kPassOn;
    case WM_LBUTTONUP:
        g_BtScene->mouseHeld = false;
        g_BtScene->fastArmed = true;
        return kConsumed;
    default:
        return kPassOn;
    }
}

bool ExecTestView(const char* map, int floor)
{
    // The old scene goes before the new floor is built: its destructor empties the global unit
    // list, so a later delete would take the new units too.
    delete g_BtScene;
    g_BtScene = new CBtScene(kTestViewStage);
    g_BtData.stage = STAGE_FOREST;
    // Floor -5 is built as floor 3 with the dungeon type; floor 0 stays 0 and gets the house type.
    g_BtData.floor = floor < 0 ? kFloorOfNegative : floor;
    g_BtData.stageType = floor == 0 ? STAGETYPE_HOUSE : STAGETYPE_DUNGEON;
    g_BtData.stageParams[0] = kTestViewRoomSize;
    g_BtData.stageParams[1] = kTestViewRoomSize;
    // The order matters: a null map stops the chain before SetupFloor, which in turn needs the
    // field CreateField makes.
    if (map == nullptr || !g_BtScene->CreateField() ||
        !g_BtScene->SetupFloor(map, g_BtData.floor, g_BtData.stageType, kTestViewRoomSize, kTestViewRoomSize)) {
        LogPrintf("ExecTestView: %s (floor %d) cannot be viewed", map != nullptr ? map : "(no map)", floor);
        delete g_BtScene;
        g_BtScene = nullptr;
        g_BtSceneEnable = false;
        return false;
    }
    g_GameMode = MODE_BATTLE;
    g_BtSceneEnable = true;
    return true;
}

void InstallBattleMode()
{
    // Static because the story keeps using this object through its address after the function has
    // returned.
    static StageUnderStory underStory;
    InstallGameMode(MODE_BATTLE, {[](double dt) { UpdateBattleMode(dt); }, [] { DrawBattleMode(); },
                                  [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
                                      return BattleWndProc(window, message, wParam, lParam) != 0;
                                  }});
    SetStoryDungeon(&underStory);
}
