#include "platform/qt/QtDialogHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/qt/QtScreen.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Menus.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

constexpr WORD kTemplateId = 920;
constexpr WORD kNotes = 11;
constexpr UINT_PTR kUserTimer = 1;

// "テスト" in CP932, with a line break.
const char kNotesText[] = "\x83\x65\x83\x58\x83\x67\r\nline 2";

const DialogControlTemplate kControls[] = {
    {"STATIC", "label", 0xFFFF, 0, 4, 4, 100, 10},
    {"EDIT", "", kNotes, ES_MULTILINE | ES_READONLY, 4, 16, 100, 40},
    {"BUTTON", "", 12, BS_ICON, 110, 4, 20, 20},
    {"BUTTON", "OK", 1, BS_DEFPUSHBUTTON, 4, 60, 40, 14},
};
const DialogTemplate kTemplate = {"Qt", 9, "Sans", 140, 80, kControls, sizeof kControls / sizeof kControls[0]};

// What the simulated user does once the dialog is up; checked by the test.
enum class Action { PressOk, Close };
Action g_action = Action::PressOk;
std::string g_shownNotes;
std::string g_shownOk;

void ActOnShownDialog(HWND dialog, UINT, UINT_PTR, DWORD)
{
    KillTimer(dialog, kUserTimer);
    g_shownNotes = platform::qt::ShownControlText(dialog, kNotes);
    g_shownOk = platform::qt::ShownControlText(dialog, 1);
    if (g_action == Action::PressOk)
        EXPECT_TRUE(platform::qt::PressShownButton(dialog, 1));
    else
        EXPECT_TRUE(platform::qt::CloseShownDialog(dialog));
}

INT_PTR UserDrivenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, kNotes, kNotesText);
        SetTimer(dialog, kUserTimer, 10, ActOnShownDialog);
        return TRUE;
    case WM_COMMAND:
        return EndOnOkOrCancel(dialog, wParam);
    default:
        return FALSE;
    }
}

// Qt's offscreen platform: the QDialog is real, only nothing is displayed.
class QtDialogHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(platform::StartScreen());
        RegisterDialogResource(kTemplateId, &kTemplate);
    }
    void TearDown() override
    {
        platform::StopScreen();
        unsetenv("QT_QPA_PLATFORM");
    }
};

TEST_F(QtDialogHostTest, ShownDialogAnswersTheUsersButtonAndClose)
{
    const struct {
        Action action;
        INT_PTR result;
    } cases[] = {{Action::PressOk, 10}, {Action::Close, 20}};
    for (const auto& c : cases) {
        g_action = c.action;
        g_shownNotes.clear();
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplateId), nullptr, UserDrivenProc, 0), c.result);
        EXPECT_EQ(g_shownNotes, "テスト\nline 2");
        EXPECT_EQ(g_shownOk, "OK");
    }
}

TEST_F(QtDialogHostTest, NothingIsShownOutsideADialog)
{
    EXPECT_FALSE(platform::qt::PressShownButton(nullptr, 1));
    EXPECT_FALSE(platform::qt::CloseShownDialog(nullptr));
    EXPECT_EQ(platform::qt::ShownControlText(nullptr, 1), "");
}

} // namespace
