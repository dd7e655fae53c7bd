/*
 * Runs the launcher and the settings dialog as blocking modal calls on an offscreen Qt screen
 * while a scripted user works them. A test queues its steps with Play and then opens the dialog; a
 * repeating thread timer runs one step per tick inside the dialog's own message loop. The steps
 * press buttons, drag sliders and switch tabs, and copy what is displayed into locals of the test
 * body, which checks them after the dialog has returned. The last step has to close the dialog, or
 * the call that opened it would not come back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/system/Registry.h"
#include "engine/system/Version.h"
#include "platform/os/TextEncoding.h"
#include "platform/qt/QtDialogHost.h"
#include "platform/qt/QtScreen.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Registry.h"
#include "shell/MenuCommands.h"
#include "core/Settings.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/ConfigDialog.h"
#include "shell/settings/Launcher.h"
#include "shell/settings/SliderEditSync.h"
#include "tests/support/DataFolders.h"

namespace {

// The user's steps, one per tick of a thread timer, so that what a step
// posts is handled before the next one looks.
std::vector<std::function<void()>> g_steps;
// SetUp rewinds this and Play does not, so a test has one Play call to spend.
size_t g_nextStep = 0;

void RunNextStep(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The timer belongs to no window, so the id handed in here is what KillTimer needs to end it.
    if (g_nextStep >= g_steps.size()) {
        KillTimer(nullptr, timer);
        return;
    }
    // The index moves on before the step runs, so a tick handled while a step is still busy cannot
    // start the same step again.
    g_steps[g_nextStep++]();
}

// What a shown control displays, compared with a CP932 literal.
std::string Shown(HWND dialog, int id) { return platform::Utf8ToCp932(platform::qt::ShownControlText(dialog, id)); }

// The launcher and the settings dialog built on Qt's offscreen platform from
// their templates: the widgets show the model and the user's presses reach
// the procedures.
class SettingsDialogsOnScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Qt picks its platform plugin from the environment as it starts, so this has to come
        // before StartScreen.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(platform::StartScreen());
        ASSERT_TRUE(RegistryUseFile(folders.root.File("registry.txt")));
        ASSERT_EQ(CreateD3DApplication(), 1);
        ResetSettingsToDefaults();
        g_nextStep = 0;
    }
    void TearDown() override
    {
        g_D3DApplication->Release();
        delete g_D3DApplication;
        g_D3DApplication = nullptr;
        platform::StopScreen();
        unsetenv("QT_QPA_PLATFORM");
        ResetSettingsToDefaults();
    }

    void Play(std::vector<std::function<void()>> steps)
    {
        g_steps = std::move(steps);
        // Nothing runs yet at this point: the first step waits until the dialog opened next starts
        // dispatching messages.
        SetTimer(nullptr, 0, 30, RunNextStep);
    }

    DataFolders folders;
};

TEST_F(SettingsDialogsOnScreenTest, LauncherShowsItsPagesAndTakesTheUsersClicks)
{
    // The steps capture these by reference, which works because the blocking call below returns
    // within the same scope.
    HWND launcher = nullptr;
    std::string startText, tabText, fullscreenText, resolution;
    Play({
        [&] {
            launcher = FindWindowA("#32770", GetFileDescription());
            ASSERT_NE(launcher, nullptr);
            startText = Shown(launcher, 1);
            tabText = Shown(launcher, IDC_TABS);
            platform::SelectDlgTab(launcher, IDC_TABS, 1);
        },
        [&] {
            HWND page = GetLauncherPage();
            fullscreenText = Shown(page, IDC_FULLSCREEN);
            EXPECT_TRUE(platform::qt::PressShownButton(page, IDC_FULLSCREEN));
        },
        [&] {
            resolution = Shown(GetLauncherPage(), IDC_RESOLUTION);
            // Escape is Cancel: the launcher ends with 2.
            EXPECT_TRUE(platform::qt::PressEscapeInShownDialog(launcher));
        },
    });
    EXPECT_EQ(ShowLauncherDialog(), 2);
    // The first tick may come before or after loading is done, so the start button may carry
    // either text.
    EXPECT_TRUE(startText == "データを読み込んでいます..." || startText == "ゲームを開始します") << startText;
    EXPECT_EQ(tabText, "お知らせ");
    EXPECT_EQ(fullscreenText, "フルスクリーンで起動する(&F)");
    // The press was stored although the launcher was then cancelled.
    EXPECT_EQ(RegReadDword("main", "Fullscreen"), 1);
    EXPECT_NE(resolution.find("Hz"), std::string::npos) << "full screen lists show rates: " << resolution;
}

TEST_F(SettingsDialogsOnScreenTest, SettingsDialogFollowsSlidersAndTabs)
{
    g_WndColorHSV = HsvColor{10, 20, 30, 40};
    HWND dialog = nullptr;
    std::string hueShown, disguiseShown;
    Play({
        [&] {
            dialog = FindWindowA("#32770", "環境設定");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(Shown(GetConfigPage(), IDC_HUE_EDIT), "10");
            platform::DragDlgTrackBar(GetConfigPage(), IDC_HUE_SLIDER, 200, TB_ENDTRACK);
        },
        [&] {
            hueShown = Shown(GetConfigPage(), IDC_HUE_EDIT);
            platform::SelectDlgTab(dialog, IDC_TABS, 4);
        },
        [&] {
            disguiseShown = Shown(GetConfigPage(), IDC_WINDOW_DISGUISE);
            EXPECT_TRUE(platform::qt::PressShownButton(dialog, 1));
        },
    });
    OpenConfigDialog(ID_CONFIG_MESSAGE);
    EXPECT_EQ(hueShown, "200");
    EXPECT_EQ(g_WndColorHSV.hue, 200);
    // Indexed by the disguise type: 0 is the first name, 2 the last.
    const char* const kinds[] = {"黒画面", "メモ帳風", "タスクトレイ"};
    EXPECT_EQ(disguiseShown, kinds[g_WindowDisguiseType]);
}

} // namespace
