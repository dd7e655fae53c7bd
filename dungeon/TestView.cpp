#include "dungeon/TestView.h"

#include "dungeon/FieldScene.h"
#include "engine/gfx/D3DApplication.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "script/story/StoryInput.h"
#include "script/story/StoryNeighbours.h"
#include "core/GameMode.h"

namespace {

CFieldMap* g_TestMap = nullptr;

void UpdateTestView(double dt)
{
    if (g_TestMap != nullptr)
        UpdateFieldScene(dt);
}

void DrawTestView()
{
    if (g_TestMap != nullptr)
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
// (Escape releases it on the way back), and a story reset drops it.
class TestViewUnderStory final : public StoryDungeonServices {
public:
    bool IsBattleActive() override { return false; }
    void UpdateBattleMode(double) override {}
    void DrawBattleScene() override {}
    void ResetBattleState() override { ReleaseTestView(); }
};

} // namespace

bool ExecTestView(const char* map, int)
{
    ReleaseTestView();
    if (map == nullptr)
        return false;
    g_TestMap = LoadFieldMap(map, &g_FieldEnv);
    if (g_TestMap == nullptr)
        return false;
    g_GameMode = MODE_BATTLE;
    return true;
}

void ReleaseTestView()
{
    if (g_TestMap != nullptr)
        g_TestMap->Release();
    g_TestMap = nullptr;
}

void InstallTestViewMode()
{
    static TestViewUnderStory underStory;
    InstallGameMode(MODE_BATTLE, {UpdateTestView, DrawTestView, TestViewWindowHook});
    SetStoryDungeon(&underStory);
}
