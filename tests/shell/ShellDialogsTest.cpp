/*
 * Opens the about box and the emergency notice with scripted clicks and checks their texts,
 * results and side effects. The about box takes its login line from g_LoginParams, while the
 * emergency notice reads a text file, keeps its mark in the registry and may open a mail address.
 * A scripted host reads the controls while a dialog is open, because they are gone once the call
 * returns. Registry and folders belong to the fixture, so nothing is read from or written to the
 * real ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/system/PreviousLog.h"
#include "engine/system/Registry.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Menus.h"
#include "platform/win32/Registry.h"
#include "platform/win32/ScreenBackend.h"
#include "shell/AboutDialog.h"
#include "shell/EmergencyDialog.h"
#include "shell/Login.h"
#include "shell/resources/Dialogs.h"
#include "tests/support/DataFolders.h"
#include "tests/support/DesktopRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

class ShellDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The registry is switched to a file in the test's own folder before a test writes
        // SafetyQuit.
        ASSERT_TRUE(RegistryUseFile(folders.root.File("registry.txt")));
        // A global, cleared before and after each test so that a login does not carry over.
        g_LoginParams.clear();
    }
    void TearDown() override { g_LoginParams.clear(); }

    DataFolders folders;
    LogCapture log;
};

TEST_F(ShellDialogsTest, AboutShowsTheVersionAndTheLoginOnlyWhenThereIsOne)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> login;
        std::string text;
    };
    // The login line depends on the nickname: an id alone, as in the second case, shows the
    // version only.
    const Case cases[] = {
        {{}, "Tamaro\r\nVersion 1.00"},
        {{{"id", "7"}}, "Tamaro\r\nVersion 1.00"},
        {{{"id", "7"}, {"nickname", "たまろ"}}, "Tamaro\r\nVersion 1.00\n'たまろ' でログインしています。"},
    };
    for (const Case& c : cases) {
        g_LoginParams = c.login;
        std::string shown;
        HANDLE icon = nullptr;
        ScriptedDialogHost host([&](HWND dialog) {
            shown = DlgItemText(dialog, IDC_ABOUT_TEXT);
            // The handle is fetched while the dialog is open and used again after it has closed,
            // to see whether the icon still exists.
            icon = reinterpret_cast<HANDLE>(SendDlgItemMessageA(dialog, IDC_ABOUT_ICON, BM_GETIMAGE, IMAGE_ICON, 0));
            IconResource picture{};
            EXPECT_TRUE(platform::GetIconPicture(static_cast<HICON>(icon), &picture));
            platform::ClickDlgButton(dialog, 1);
        });
        ShowAboutDialog(nullptr);
        EXPECT_EQ(shown, c.text);
        EXPECT_EQ(host.shownCaptions, std::vector<std::string>{"バージョン情報"});
        EXPECT_NE(icon, nullptr);
        // DestroyIcon fails on a handle that is already gone, so a false here shows that the
        // dialog freed its icon.
        EXPECT_FALSE(DestroyIcon(static_cast<HICON>(icon))) << "the icon goes with the dialog";
    }
}

TEST_F(ShellDialogsTest, AboutClosesOnOkAndOnCancel)
{
    // The dialog is opened directly below to see its raw result, so its template is registered
    // here first.
    RegisterDialogResources();
    ScriptedDialogHost ok([](HWND dialog) { platform::ClickDlgButton(dialog, 1); });
    // The result is the id of the button: 1 for OK, 2 for Cancel.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUT), nullptr, AboutDlgProc, 0), 1);
    // Escape and the title bar's close button both send Cancel.
    ScriptedDialogHost closed([](HWND dialog) { SendMessageA(dialog, WM_CLOSE, 0, 0); });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUT), nullptr, AboutDlgProc, 0), 2);
}

TEST_F(ShellDialogsTest, EmergencyButtonsAndTheUncleanEndMark)
{
    folders.root.Write("program/doc/emergency.txt", "前回の終了\r\n二行目");
    struct Case {
        std::vector<int> clicks;
        INT_PTR result;
        DWORD safetyQuit;
        bool mailed;
    };
    // Button 1 ends the notice and clears the mark, and button 2 ends it and leaves the mark at 1.
    // Button 3 opens a mail address and keeps the notice open, so its cases need a second click,
    // which then decides the result.
    const Case cases[] = {
        {{1}, 1, 0, false},
        {{2}, 2, 1, false},
        {{3, 1}, 1, 0, true},
        {{3, 2}, 2, 1, true},
    };
    for (const Case& c : cases) {
        // Set again in each round, because the cases that click button 1 leave it at 0.
        RegWriteDword("main", "SafetyQuit", 1);
        // A new recorder for each case, so the count of opened addresses starts at zero.
        DesktopRecorder desktop;
        platform::SetScreenBackend(&desktop);
        std::string shown;
        ScriptedDialogHost host([&](HWND dialog) {
            shown = DlgItemText(dialog, IDC_EMERGENCY_TEXT);
            for (int id : c.clicks)
                platform::ClickDlgButton(dialog, id);
        });
        EXPECT_EQ(ShowEmergencyDialog(), c.result);
        // The recorder is a local of this loop, so it is taken out before it goes out of scope.
        platform::SetScreenBackend(nullptr);
        // The text, then where the crashed run's log will be kept.
        const std::string previousLog = PreviousLogPath();
        EXPECT_TRUE(previousLog.ends_with("/SorawataWorks/Tamaro/Tamaro.log.1")) << previousLog;
        // The path is in UTF-8 while the dialog's text is in code page 932, so it is converted
        // before the two are compared.
        EXPECT_EQ(shown, "前回の終了\r\n二行目\r\n\r\n前回のゲームのログは、ゲームを続けると次のファイルに残ります。\r\n" +
                             platform::Utf8ToCp932(previousLog));
        EXPECT_EQ(RegReadDword("main", "SafetyQuit"), c.safetyQuit);
        EXPECT_EQ(desktop.opened.size(), c.mailed ? 1u : 0u);
        if (c.mailed) {
            EXPECT_EQ(desktop.opened[0].rfind("mailto:", 0), 0u) << desktop.opened[0];
        }
    }
}

TEST_F(ShellDialogsTest, EmergencyWithoutItsTextShowsAnEmptyNoticeAndLogsIt)
{
    // A start value the dialog would not show, so an empty or unread text cannot pass by accident.
    std::string shown = "unset";
    ScriptedDialogHost host([&](HWND dialog) {
        shown = DlgItemText(dialog, IDC_EMERGENCY_TEXT);
        platform::ClickDlgButton(dialog, 1);
    });
    // The missing text file does not stop the notice: it opens, its button works and the result is
    // 1 as usual.
    EXPECT_EQ(ShowEmergencyDialog(), 1);
    // The blank lines that separate the two paragraphs remain even though the first one is empty.
    EXPECT_EQ(shown.rfind("\r\n\r\n前回のゲームのログは", 0), 0u) << "only where the log is kept";
    EXPECT_TRUE(log.Contains("File not found. : ")) << log.Text();
    EXPECT_TRUE(log.Contains("emergency.txt")) << log.Text();
}

} // namespace
