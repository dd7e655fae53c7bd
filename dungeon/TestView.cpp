#include "dungeon/TestView.h"

#include <cstring>

#include "core/GameMode.h"
#include "dungeon/FieldScene.h"
#include "dungeon/field/BattleField.h"
#include "dungeon/field/FieldPieces.h"
#include "dungeon/field/FloorView.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/gfx/D3DApplication.h"
#include "gamedata/BtData.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryNeighbours.h"

namespace {

// A map with a mesh of its own shows as it is; any other name is a floor.
CFieldMap* g_TestMap = nullptr;
CBattleField* g_TestFloor = nullptr;

void UpdateTestView(double dt)
{
    if (g_TestFloor != nullptr)
        g_TestFloor->Update(dt);
    else if (g_TestMap != nullptr)
        UpdateFieldScene(dt);
}

void DrawTestView()
{
    if (g_TestFloor != nullptr)
        g_TestFloor->Render(nullptr);
    else if (g_TestMap != nullptr)
        RenderFieldStep(g_FieldEnv, nullptr);
    else if (IDirect3DDevice9* device = D3D_CurrentDevice(); device != nullptr)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
}

bool TestViewWindowHook(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    constexpr LPARAM kRepeated = 0x40000000;
    if (message != WM_KEYDOWN || wParam != VK_ESCAPE || (lParam & kRepeated) != 0)
        return true;
    ReleaseTestView();
    g_GameMode = MODE_ADV;
    // The press is used up: the story does not also read it as its own
    // Escape (its menu key) in this frame.
    RereadInput();
    return false;
}

// What a story scene sees of the test view: no scene runs under a story
// (Escape releases it on the way back), and a story reset drops it and any
// town menu the story opened.
class TestViewUnderStory final : public StoryDungeonServices {
public:
    bool IsBattleActive() override { return false; }
    void UpdateBattleMode(double) override {}
    void DrawBattleScene() override {}
    void ResetBattleState() override
    {
        CloseAllMenus();
        ReleaseTestView();
    }
};

// The stage whose floors carry the map's name; -1 when none does.
int StageOfMap(const char* map)
{
    for (int32_t stage = 0; const STAGEINFO* info = g_BtData.GetStageInfo(stage); ++stage)
        if (strncmp(info->mapName, map, sizeof info->mapName) == 0)
            return stage;
    return -1;
}

} // namespace

bool ExecTestView(const char* map, int floor)
{
    ReleaseTestView();
    if (map == nullptr)
        return false;
    if (FieldMeshExists(map))
        g_TestMap = LoadFieldMap(map, &g_FieldEnv);
    else if (const int stage = StageOfMap(map); stage >= 0)
        g_TestFloor = BuildPopulatedFloor(map, stage, floor);
    if (g_TestMap == nullptr && g_TestFloor == nullptr)
        return false;
    g_GameMode = MODE_BATTLE;
    return true;
}

void ReleaseTestView()
{
    if (g_TestMap != nullptr)
        g_TestMap->Release();
    g_TestMap = nullptr;
    if (g_TestFloor != nullptr)
        ReleaseFloorView(g_TestFloor);
    g_TestFloor = nullptr;
}

void InstallTestViewMode()
{
    static TestViewUnderStory underStory;
    InstallGameMode(MODE_BATTLE, {UpdateTestView, DrawTestView, TestViewWindowHook});
    SetStoryDungeon(&underStory);
}
