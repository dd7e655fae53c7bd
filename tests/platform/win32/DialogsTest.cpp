/*
 * Exercises modal dialogs built from an in-memory template: how they are set up, place the
 * keyboard, end, and answer failure or a quit request. A test may adjust the fixture's Procedure
 * and usually puts a ScriptedDialogHost on the stack, whose callback plays the user while the
 * dialog shows. Run then opens the dialog, TestProc reaches the Procedure through g_procedure, and
 * the dialog's result comes back from DialogBoxParamA. The host has to exist before Run is called,
 * since without one the dialog answers -1. What the Procedure recorded can still be checked after
 * the dialog is gone.
 */
#include "platform/win32/Dialogs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/QuitSignals.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Icons.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

constexpr WORD kTemplateId = 900;
constexpr WORD kText = 10;
constexpr WORD kNotes = 11;
constexpr WORD kIconButton = 12;
constexpr WORD kProgress = 13;

// OK and Cancel carry the ids 1 and 2, the values of IDOK and IDCANCEL, which reach
// EndOnOkOrCancel in the wParam of WM_COMMAND. The order counts as well: OK is the first entry
// with WS_TABSTOP, so it is the control the focus test expects WM_INITDIALOG to name.
const DialogControlTemplate kControls[] = {
    {"STATIC", "Label", kText, 0, 4, 4, 100, 10},
    {"EDIT", "", kNotes, ES_MULTILINE | ES_READONLY, 4, 16, 100, 40},
    {"BUTTON", "", kIconButton, BS_ICON, 110, 4, 20, 20},
    {"BUTTON", "OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 60, 40, 14},
    {"BUTTON", "Cancel", 2, WS_TABSTOP, 50, 60, 40, 14},
    {PROGRESS_CLASSA, "", kProgress, 0, 4, 76, 100, 4},
};
const DialogTemplate kTemplate = {"Test", 9, "Sans", 140, 80, kControls, sizeof kControls / sizeof kControls[0]};

// The procedure under test: fills the notes from the parameter, ends on OK
// and Cancel, and records what it was sent.
struct Procedure {
    // Kept in order of arrival, so front and back show what the procedure was sent first and last.
    std::vector<UINT> messages;
    WPARAM initFocus = 0;
    std::function<void(HWND)> onInit;
    INT_PTR initAnswer = TRUE;
};
// A dialog procedure is a plain function and its lParam already carries the notes, so TestProc
// finds its state here. It uses the pointer without a null check: dialogs may run only between
// SetUp and TearDown.
Procedure* g_procedure = nullptr;

INT_PTR TestProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_procedure->messages.push_back(message);
    switch (message) {
    case WM_INITDIALOG:
        g_procedure->initFocus = wParam;
        // The lParam of WM_INITDIALOG is the last argument of DialogBoxParamA, here the notes
        // pointer that Run passed on.
        SetDlgItemTextA(dialog, kNotes, reinterpret_cast<const char*>(lParam));
        // Runs after the focus candidate is recorded and the notes are filled, but before the
        // answer goes back, so a test can move the focus or end the dialog during setup.
        if (g_procedure->onInit)
            g_procedure->onInit(dialog);
        return g_procedure->initAnswer;
    case WM_COMMAND:
        return EndOnOkOrCancel(dialog, wParam);
    default:
        return FALSE;
    }
}

class DialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterDialogResource(kTemplateId, &kTemplate);
        g_procedure = &procedure;
    }
    void TearDown() override { g_procedure = nullptr; }

    // The dialog is modal, so the notes need to stay valid only until this call returns.
    INT_PTR Run(const char* notes = "line 1\r\nline 2")
    {
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplateId), nullptr, TestProc,
                               reinterpret_cast<LPARAM>(notes));
    }

    Procedure procedure;
};

TEST_F(DialogsTest, UserActionsEndTheDialogWithTheProceduresResult)
{
    struct Case {
        const char* name;
        std::function<void(HWND)> act;
        INT_PTR result;
    };
    // Closing from the title bar must give the same 20 as Cancel. In the last case the click on
    // the label succeeds but leaves the dialog open; the posted command then waits in the queue
    // until the dialog's loop takes it. Its 10 is the result for button 1, not the label's id,
    // which happens to be the same number.
    const Case cases[] = {
        {"OK clicked", [](HWND d) { EXPECT_TRUE(platform::ClickDlgButton(d, 1)); }, 10},
        {"Cancel clicked", [](HWND d) { EXPECT_TRUE(platform::ClickDlgButton(d, 2)); }, 20},
        {"closed from the title bar", [](HWND d) { SendMessageA(d, WM_CLOSE, 0, 0); }, 20},
        {"a posted click after a click on a plain control",
         [](HWND d) {
             EXPECT_TRUE(platform::ClickDlgButton(d, kText));
             PostMessageA(d, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), 0);
         },
         10},
    };
    for (const Case& c : cases) {
        // A fresh host for each case keeps shownCaptions down to the single dialog that case
        // opened.
        ScriptedDialogHost host(c.act);
        EXPECT_EQ(Run(), c.result) << c.name;
        EXPECT_EQ(host.shownCaptions, std::vector<std::string>{"Test"}) << c.name;
    }
}

TEST_F(DialogsTest, ControlsCarryTheirIdsAndTexts)
{
    // Declared outside the callback so that the label's handle can be tested once the dialog has
    // ended.
    HWND first = nullptr;
    ScriptedDialogHost host([&](HWND dialog) {
        first = GetDlgItem(dialog, kText);
        EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, kNotes)), kNotes);
        EXPECT_EQ(DlgItemText(dialog, kText), "Label");
        EXPECT_EQ(DlgItemText(dialog, kNotes), "line 1\r\nline 2");
        char small[5];
        EXPECT_EQ(GetDlgItemTextA(dialog, kNotes, small, sizeof small), 4u);
        EXPECT_STREQ(small, "line");
        EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
        EXPECT_FALSE(SetDlgItemTextA(dialog, 999, "x"));
        // The buffer still holds "line" from the read above, so the empty string below proves that
        // a failed read clears it.
        EXPECT_EQ(GetDlgItemTextA(dialog, 999, small, sizeof small), 0u);
        EXPECT_STREQ(small, "");
        EXPECT_FALSE(platform::ClickDlgButton(dialog, 999));
        platform::ClickDlgButton(dialog, 1);
    });
    EXPECT_EQ(Run(), 10);
    EXPECT_FALSE(IsWindow(first)) << "the controls go with the dialog";
    EXPECT_EQ(procedure.messages.front(), WM_INITDIALOG);
    EXPECT_EQ(procedure.messages.back(), WM_DESTROY);
}

// WM_INITDIALOG names the first tab stop; answered TRUE, it takes the
// keyboard, answered FALSE the control the procedure chose keeps it.
TEST_F(DialogsTest, TheKeyboardGoesToTheFirstTabStopOrTheProceduresChoice)
{
    // The second and third rows both move the focus to Cancel during setup. With FALSE it stays on
    // control 2; with TRUE the dialog moves it back to the first tab stop, control 1.
    const struct {
        INT_PTR answer;
        WORD chosen; // 0: none
        WORD focused;
    } cases[] = {{TRUE, 0, 1}, {FALSE, 2, 2}, {TRUE, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << " " << c.chosen);
        procedure.initAnswer = c.answer;
        procedure.onInit = [&](HWND dialog) {
            if (c.chosen != 0)
                SetFocus(GetDlgItem(dialog, c.chosen));
        };
        ScriptedDialogHost host([&](HWND dialog) {
            // The candidate is OK in each row, because it is named before onInit has had a chance
            // to move the focus.
            EXPECT_EQ(procedure.initFocus, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 1)));
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.focused));
            platform::ClickDlgButton(dialog, 1);
        });
        EXPECT_EQ(Run(), 10);
        EXPECT_EQ(GetFocus(), nullptr) << "the keyboard's control went with its dialog";
    }
}

TEST_F(DialogsTest, DialogThatCannotBeShownAnswersMinusOne)
{
    // No host: the procedure still sets the dialog up and takes it down.
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(procedure.messages.front(), WM_INITDIALOG);
    EXPECT_EQ(procedure.messages.back(), WM_DESTROY);

    // Emptied so that the check below speaks only for the two failed lookups: with no template
    // found, the procedure must not be called.
    procedure.messages.clear();
    ScriptedDialogHost host([](HWND) { ADD_FAILURE() << "nothing to show"; });
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(901), nullptr, TestProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, "named", nullptr, TestProc, 0), -1);
    EXPECT_TRUE(procedure.messages.empty());
    EXPECT_FALSE(EndDialog(nullptr, 1));
}

TEST_F(DialogsTest, DialogEndedWhileSettingUpIsNeverShown)
{
    // The 5 given while WM_INITDIALOG is still being handled becomes the result of the dialog, and
    // the host's callback must not run.
    procedure.onInit = [](HWND dialog) { EndDialog(dialog, 5); };
    ScriptedDialogHost host([](HWND) { ADD_FAILURE() << "shown"; });
    EXPECT_EQ(Run(), 5);
}

TEST_F(DialogsTest, QuitWhileShownEndsTheDialogAndReachesTheCallersLoop)
{
    ScriptedDialogHost host([](HWND) { PostQuitMessage(3); });
    EXPECT_EQ(Run(), -1);
    MSG message;
    // The dialog answers -1 but leaves the quit request, with its exit code 3, for the caller.
    // PM_REMOVE also takes it out of the queue, where it would end the next dialog opened.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
}

// A quit signal while a dialog shows: that dialog's loop takes it and posts
// WM_QUIT again, and every dialog and box opened after it ends at once,
// unshown, until the loop outside takes the message.
TEST_F(DialogsTest, QuitOneDialogTookEndsTheDialogsAndBoxesOpenedAfterIt)
{
    platform::CatchQuitSignals();
    int shown = 0;
    // Only the first dialog raises the signal. A final count of 1 shows that the second and third
    // Run ended without reaching the host.
    ScriptedDialogHost host([&](HWND) {
        if (++shown == 1)
            raise(SIGTERM);
    });
    // Static, so the handler can count without capturing anything.
    static int boxes = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([](HWND, const char*, const char*, UINT) {
        ++boxes;
        return IDYES;
    });
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(Run(), -1);
    // 0 is the failure answer of MessageBoxA; had the handler run, the result would have been
    // IDYES.
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), 0);
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(boxes, 0);
    SetMessageBoxHandler(previous);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(DialogsTest, ButtonKeepsItsIconAndTheHostHearsOfChanges)
{
    static const uint32_t kPixels[4] = {0xFF000000u, 0xFFFFFFFFu, 0u, 0xFF00FF00u};
    RegisterIconResource(950, {2, 2, kPixels});
    // The requested 32 by 32 does not rescale the picture: further down its width is still the 2
    // of the registered resource.
    HANDLE icon = LoadImageA(nullptr, MAKEINTRESOURCEA(950), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(951), IMAGE_ICON, 32, 32, 0), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCEA(950), IMAGE_BITMAP, 32, 32, 0), nullptr);

    // The callback needs the host it is being passed to, so it goes through a pointer that is
    // filled in after construction and before Run calls it.
    ScriptedDialogHost* hostPointer = nullptr;
    ScriptedDialogHost host([&](HWND dialog) {
        HWND button = GetDlgItem(dialog, kIconButton);
        // Drops what setting up the dialog may have recorded, so that the list below holds just
        // the changes made here.
        hostPointer->changedControls.clear();
        // BM_SETIMAGE returns the previous image, and the button had none.
        EXPECT_EQ(SendDlgItemMessageA(dialog, kIconButton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
        EXPECT_EQ(SendDlgItemMessageA(dialog, kIconButton, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
        SetDlgItemTextA(dialog, kText, "changed");
        EXPECT_EQ(hostPointer->changedControls, (std::vector<HWND>{button, GetDlgItem(dialog, kText)}));
        platform::ClickDlgButton(dialog, 1);
    });
    hostPointer = &host;
    EXPECT_EQ(Run(), 10);

    IconResource picture{};
    // The icon outlives the dialog whose button showed it; it stays valid until DestroyIcon, which
    // succeeds once and then fails for the same handle.
    ASSERT_TRUE(platform::GetIconPicture(static_cast<HICON>(icon), &picture));
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.pixels[3], 0xFF00FF00u);
    EXPECT_TRUE(DestroyIcon(static_cast<HICON>(icon)));
    EXPECT_FALSE(DestroyIcon(static_cast<HICON>(icon)));
    EXPECT_FALSE(platform::GetIconPicture(static_cast<HICON>(icon), &picture));
}

TEST_F(DialogsTest, ProgressBarKeepsAClampedPositionInItsRange)
{
    ScriptedDialogHost* hostPointer = nullptr;
    ScriptedDialogHost host([&](HWND dialog) {
        HWND bar = GetDlgItem(dialog, kProgress);
        auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) {
            return SendDlgItemMessageA(dialog, kProgress, message, wParam, lParam);
        };
        // PBM_GETRANGE gives the low limit for TRUE and the high one for FALSE, so a new bar runs
        // from 0 to 100.
        EXPECT_EQ(send(PBM_GETRANGE, TRUE, 0), 0);
        EXPECT_EQ(send(PBM_GETRANGE, FALSE, 0), 100);
        hostPointer->changedControls.clear();
        // PBM_SETRANGE returns the old range packed into one value, and PBM_SETPOS returns the old
        // position. That is why setting 5000 below answers 250, while the position itself stops at
        // the limit of 1000.
        EXPECT_EQ(send(PBM_SETRANGE, 0, MAKELONG(0, 1000)), MAKELONG(0, 100));
        EXPECT_EQ(send(PBM_SETPOS, 250, 0), 0);
        EXPECT_EQ(send(PBM_GETPOS, 0, 0), 250);
        EXPECT_EQ(send(PBM_SETPOS, 5000, 0), 250);
        EXPECT_EQ(send(PBM_GETPOS, 0, 0), 1000);
        send(PBM_SETSTEP, 1, 0);
        send(PBM_SETPOS, 10, 0);
        send(PBM_STEPIT, 0, 0);
        EXPECT_EQ(send(PBM_GETPOS, 0, 0), 11);
        send(PBM_SETRANGE, 0, MAKELONG(20, 30));
        EXPECT_EQ(send(PBM_GETPOS, 0, 0), 20) << "a narrower range moves the position into it";
        // The seven are two range changes, three positions, one step size and one step. Setting
        // the step size counts although the position does not move; the PBM_GETPOS calls in
        // between add nothing.
        EXPECT_EQ(hostPointer->changedControls.size(), 7u) << "the host hears of every change, not of queries";
        EXPECT_EQ(hostPointer->changedControls.front(), bar);
        platform::ClickDlgButton(dialog, 1);
    });
    hostPointer = &host;
    EXPECT_EQ(Run(), 10);
}

} // namespace
