/*
 * Runs Win32 dialogs through the Qt host on the offscreen platform and checks both what a user
 * would see and what the dialog procedures hear. DialogBoxParamA returns only when its dialog
 * ends, so WM_INITDIALOG starts a timer whose callback plays the user from inside that call, with
 * globals carrying the case in and the findings out. CreateDialogParamA returns at once, so the
 * child and modeless tests call Pump before they look at the screen. The fixture registers two
 * templates; the question and list tests add their own.
 */
#include "platform/qt/QtDialogHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/qt/QtScreen.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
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

// A child dialog placed by its procedure inside its parent's client area.
constexpr WORD kChildTemplateId = 921;
// Differs from the template's 100 x 50 at 0, 0 in both place and size (200 x 100 at 10, 20), so a
// host that ignored the procedure's MoveWindow would fail the test.
constexpr RECT kChildRect = {10, 20, 210, 120};
const DialogControlTemplate kChildControls[] = {
    {"EDIT", "", kNotes, ES_MULTILINE, 0, 0, 100, 50},
};
const DialogTemplate kChildTemplate = {"", 9, "Sans", 100, 50, kChildControls, 1, WS_CHILD};

INT_PTR PlacedChildProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    MoveWindow(dialog, kChildRect.left, kChildRect.top, kChildRect.right - kChildRect.left,
               kChildRect.bottom - kChildRect.top, TRUE);
    return TRUE;
}

LRESULT PlainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// Lets Qt run its events through the message queue's pump.
void Pump()
{
    MSG message;
    // An empty queue ends only the inner loop. The further rounds pick up events that Qt posts
    // while it handles earlier ones.
    for (int i = 0; i < 20; ++i)
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
}

// What the simulated user does once the dialog is up; checked by the test.
enum class Action { PressOk, Close, Escape };
// A timer callback takes no argument of the test's own, so the action goes in and the results come
// out through these globals.
Action g_action = Action::PressOk;
bool g_closeHeard = false;
std::string g_shownNotes;
std::string g_shownOk;

void ActOnShownDialog(HWND dialog, UINT, UINT_PTR, DWORD)
{
    // A Win32 timer repeats until killed; left running, it could act a second time on the same
    // dialog.
    KillTimer(dialog, kUserTimer);
    // The texts are read before the action, since the action ends the dialog and its controls go
    // with it.
    g_shownNotes = platform::qt::ShownControlText(dialog, kNotes);
    g_shownOk = platform::qt::ShownControlText(dialog, 1);
    if (g_action == Action::PressOk)
        EXPECT_TRUE(platform::qt::PressShownButton(dialog, 1));
    else if (g_action == Action::Close)
        EXPECT_TRUE(platform::qt::CloseShownDialog(dialog));
    else
        EXPECT_TRUE(platform::qt::PressEscapeInShownDialog(dialog));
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
    case WM_CLOSE:
        g_closeHeard = true;
        // FALSE leaves the message to the default handling, through which the Close case must
        // still end with 20, the same result as Escape.
        return FALSE;
    default:
        return FALSE;
    }
}

// Qt's offscreen platform: the QDialog is real, only nothing is displayed.
class QtDialogHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Qt picks its platform when the application object is created, so the variable has to be
        // set before StartScreen.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_TRUE(platform::StartScreen());
        RegisterDialogResource(kTemplateId, &kTemplate);
        RegisterDialogResource(kChildTemplateId, &kChildTemplate);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainProcedure;
        windowClass.lpszClassName = "QtDialogHostTest";
        RegisterClassExA(&windowClass);
    }
    void TearDown() override
    {
        UnregisterClassA("QtDialogHostTest", nullptr);
        platform::StopScreen();
        unsetenv("QT_QPA_PLATFORM");
    }

    // Without WS_VISIBLE the window starts off the screen; a test that needs it shown calls
    // ShowWindow itself.
    static HWND CreateTopLevelWindow()
    {
        return CreateWindowExA(0, "QtDialogHostTest", "", WS_CAPTION, 100, 50, 320, 240, nullptr, nullptr, nullptr,
                               nullptr);
    }
};

TEST_F(QtDialogHostTest, ShownDialogAnswersTheUsersButtonAndClose)
{
    // Escape is the command IDCANCEL, as on Windows: a dialog that refuses
    // Cancel (the notepad look-alike) must not hear WM_CLOSE from it.
    const struct {
        Action action;
        INT_PTR result;
        bool closeHeard;
    } cases[] = {{Action::PressOk, 10, false}, {Action::Close, 20, true}, {Action::Escape, 20, false}};
    for (const auto& c : cases) {
        g_action = c.action;
        // Emptied so that text left by the previous case cannot satisfy this one if the timer
        // callback does not run.
        g_shownNotes.clear();
        g_closeHeard = false;
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplateId), nullptr, UserDrivenProc, 0), c.result);
        EXPECT_EQ(g_closeHeard, c.closeHeard);
        // The CP932 bytes come back as UTF-8, and the edit box's CR LF as a single line feed.
        EXPECT_EQ(g_shownNotes, "テスト\nline 2");
        EXPECT_EQ(g_shownOk, "OK");
    }
}

// A question whose buttons underline a letter, with an edit box beside them.
constexpr WORD kQuestionTemplateId = 923;
const DialogControlTemplate kQuestionControls[] = {
    {"EDIT", "", kNotes, WS_TABSTOP, 4, 4, 100, 12},
    {"BUTTON", "はい(&Y)", IDYES, WS_TABSTOP, 4, 20, 40, 14},
    {"BUTTON", "いいえ(&N)", IDNO, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 20, 40, 14},
};
const DialogTemplate kQuestionTemplate = {"Question", 9, "Sans", 100, 40, kQuestionControls, 3};

struct Typing {
    int focus;    // the control given the keyboard
    char letter;  // typed with no modifier
};
Typing g_typing{};
std::string g_typedNotes;

// Types the letter, notes what the edit box then holds and presses Escape. Where the letter
// presses no button (q, or y typed into the edit box), Escape ends the dialog with IDCANCEL;
// without it DialogBoxParamA would go on waiting.
void TypeInShownQuestion(HWND dialog, UINT, UINT_PTR, DWORD)
{
    KillTimer(dialog, kUserTimer);
    EXPECT_TRUE(platform::qt::TypeInShownDialog(dialog, g_typing.letter));
    g_typedNotes = platform::qt::ShownControlText(dialog, kNotes);
    // Heard after the button the letter pressed, if any.
    platform::qt::PressEscapeInShownDialog(dialog);
}

INT_PTR QuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(GetDlgItem(dialog, g_typing.focus));
        SetTimer(dialog, kUserTimer, 10, TypeInShownQuestion);
        // FALSE keeps the focus set above. TRUE would ask the dialog to focus its first tab stop,
        // the edit box, which would then take the letter as text.
        return FALSE;
    case WM_COMMAND:
        // An edit box reports changes to its text through WM_COMMAND too. Ending the dialog on
        // those would return 11, the box's id, as soon as y was typed.
        if (LOWORD(wParam) == kNotes)
            return FALSE;
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// As in a Windows dialog, a letter no control takes presses the button that
// underlines it: y and n answer a Yes/No question. An edit box with the
// keyboard takes the letter as text.
TEST_F(QtDialogHostTest, ALetterPressesTheButtonItUnderlines)
{
    RegisterDialogResource(kQuestionTemplateId, &kQuestionTemplate);
    const struct {
        Typing typing;
        INT_PTR result;
        const char* notes;
    } cases[] = {
        {{IDNO, 'y'}, IDYES, ""},
        {{IDNO, 'n'}, IDNO, ""},
        {{IDYES, 'n'}, IDNO, ""},
        {{IDNO, 'q'}, IDCANCEL, ""},
        {{kNotes, 'y'}, IDCANCEL, "y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.typing.letter));
        g_typing = c.typing;
        g_typedNotes.clear();
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kQuestionTemplateId), nullptr, QuestionProc, 0),
                  c.result);
        EXPECT_EQ(g_typedNotes, c.notes);
    }
}

TEST_F(QtDialogHostTest, NothingIsShownOutsideADialog)
{
    EXPECT_FALSE(platform::qt::PressShownButton(nullptr, 1));
    EXPECT_FALSE(platform::qt::CloseShownDialog(nullptr));
    EXPECT_EQ(platform::qt::ShownControlText(nullptr, 1), "");
}

TEST_F(QtDialogHostTest, ChildDialogLiesOverItsWindowsClientAreaInPlaceOfTheView)
{
    HWND window = CreateTopLevelWindow();
    // The parent has to be on the screen first: the child is shown only inside a shown window, as
    // the next test checks from the other side.
    ShowWindow(window, SW_SHOW);
    Pump();
    EXPECT_TRUE(platform::qt::IsGameViewShown(window));

    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kChildTemplateId), window, PlacedChildProc, 0);
    Pump();
    RECT shown{};
    ASSERT_TRUE(platform::qt::ShownInParent(dialog, &shown));
    EXPECT_EQ(shown.left, kChildRect.left);
    EXPECT_EQ(shown.top, kChildRect.top);
    EXPECT_EQ(shown.right, kChildRect.right);
    EXPECT_EQ(shown.bottom, kChildRect.bottom);
    EXPECT_FALSE(platform::qt::IsGameViewShown(window));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 320) << "the hidden view keeps the client size";
    EXPECT_EQ(client.bottom, 240);

    // Only the child goes here, and the parent must show the game's view again by itself.
    DestroyWindow(dialog);
    Pump();
    EXPECT_TRUE(platform::qt::IsGameViewShown(window));
    DestroyWindow(window);
}

TEST_F(QtDialogHostTest, ChildDialogOfAWindowOffTheScreenIsNotShown)
{
    HWND window = CreateTopLevelWindow();
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kChildTemplateId), window, PlacedChildProc, 0);
    Pump();
    RECT shown{};
    // The dialog is still created and has a handle; only its showing depends on the parent.
    EXPECT_NE(dialog, nullptr);
    EXPECT_FALSE(platform::qt::ShownInParent(dialog, &shown));
    DestroyWindow(window);
}

// A modeless list of values, fitted to its dialog on WM_SIZE.
constexpr WORD kListTemplateId = 922;
constexpr WORD kList = 13;
const DialogControlTemplate kListControls[] = {
    {WC_LISTVIEWA, "", kList, LVS_REPORT, 0, 0, 200, 100},
};
const DialogTemplate kListTemplate = {"Value List", 9, "Sans", 200, 100, kListControls, 1};
LPARAM g_lastSize = 0;

// Fills the list with one column and one row, the column first because a report list shows its
// items under columns. On WM_SIZE it notes the size and stretches the list over the whole client
// area.
INT_PTR ListProc(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT;
        column.pszText = const_cast<char*>("Name");
        SendDlgItemMessageA(dialog, kList, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.pszText = const_cast<char*>("Chapter");
        SendDlgItemMessageA(dialog, kList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        return TRUE;
    }
    case WM_SIZE:
        g_lastSize = lParam;
        MoveWindow(GetDlgItem(dialog, kList), 0, 0, LOWORD(static_cast<uintptr_t>(lParam)),
                   HIWORD(static_cast<uintptr_t>(lParam)), TRUE);
        return TRUE;
    default: return FALSE;
    }
}

TEST_F(QtDialogHostTest, AModelessListFollowsItsDialogsSize)
{
    RegisterDialogResource(kListTemplateId, &kListTemplate);
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kListTemplateId), nullptr, ListProc, 0);
    ASSERT_NE(dialog, nullptr);
    Pump();
    EXPECT_EQ(platform::qt::ShownControlText(dialog, kList), "Chapter");

    ASSERT_TRUE(platform::qt::ResizeShownDialog(dialog, 300, 180));
    // Width lies in the low word and height in the high one: 300 and 180 pack to 0x00B4012C. No
    // Pump comes between, so WM_SIZE must reach ListProc before ResizeShownDialog returns.
    EXPECT_EQ(g_lastSize, static_cast<LPARAM>(300 | (180 << 16)));
    RECT list{};
    ASSERT_TRUE(platform::qt::ShownControlRect(dialog, kList, &list));
    EXPECT_EQ(list.right - list.left, 300);
    EXPECT_EQ(list.bottom - list.top, 180);
    DestroyWindow(dialog);
}

} // namespace
