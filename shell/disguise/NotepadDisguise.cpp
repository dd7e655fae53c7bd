#include "shell/disguise/NotepadDisguise.h"

#include <string>

#include "platform/win32/Dialogs.h"
#include "platform/win32/Focus.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/SystemParameters.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "core/DialogMode.h"
#include "shell/disguise/Memo.h"
#include "shell/resources/DisguiseResources.h"

const char kNotepadTitle[] = "無題 - メモ帳";

namespace {

std::string EditedText(HWND dialog)
{
    HWND edit = GetDlgItem(dialog, IDC_NOTEPAD_EDIT);
    std::string text(static_cast<size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The memo fills the dialog.
void FitMemo(HWND dialog)
{
    RECT client{};
    GetClientRect(dialog, &client);
    MoveWindow(GetDlgItem(dialog, IDC_NOTEPAD_EDIT), 0, 0, client.right, client.bottom, TRUE);
}

// Windowed, the dialog fills the main window's client area. In full screen
// it covers the whole screen, as the game does: the game's own rectangle is
// the size it draws at, which the screen stretches.
void FillOwner(HWND dialog, bool fullscreen)
{
    RECT area{};
    if (fullscreen)
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    else
        GetClientRect(g_MainWindow, &area);
    MoveWindow(dialog, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    FitMemo(dialog);
}

void SaveEditedMemo(HWND dialog)
{
    if (!SaveMemo(EditedText(dialog)))
        MessageBoxA(g_MainWindow, "memo.txt に保存できませんでした。内容はこのまま残っています。", kNotepadTitle,
                    MB_OK | MB_ICONWARNING);
}

// The full-screen notepad is told so by its creation parameter.
bool IsFullscreenNotepad(HWND dialog) { return GetWindowLongPtrA(dialog, GWLP_USERDATA) != 0; }

INT_PTR NotepadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        SetWindowTextA(dialog, kNotepadTitle);
        FillOwner(dialog, lParam != 0);
        SetDlgItemTextA(dialog, IDC_NOTEPAD_EDIT, LoadMemo().c_str());
        // The keys typed next are the memo's, not the game's.
        SetFocus(GetDlgItem(dialog, IDC_NOTEPAD_EDIT));
        return FALSE;
    case WM_SIZE:
        // Resized on the screen: the desktop's frame takes its share of a
        // notepad laid over the whole screen.
        FitMemo(dialog);
        return TRUE;
    case WM_KEYDOWN:
        // The boss key typed into the notepad still reaches the game.
        if (wParam == VK_F1)
            PostMessageA(g_MainWindow, WM_COMMAND, ID_BOSS_KEY, 0);
        return TRUE;
    case WM_CLOSE:
        PostMessageA(g_MainWindow, WM_CLOSE, 0, 0);
        return TRUE;
    case WM_COMMAND:
        // Escape does not close a notepad in a window; a full-screen one
        // asks, as its closing does.
        if (LOWORD(wParam) != IDCANCEL && LOWORD(wParam) != ID_QUIT)
            return FALSE;
        if (IsFullscreenNotepad(dialog))
            PostMessageA(g_MainWindow, WM_CLOSE, 0, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool TDISGUISE_NOTEPAD::Start()
{
    if (g_MainWindow == nullptr)
        return false;
    const WORD dialog = m_fullscreen ? IDD_NOTEPAD_FULLSCREEN : IDD_NOTEPAD_WINDOW;
    m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(dialog), g_MainWindow, NotepadProc, m_fullscreen ? 1 : 0);
    if (m_dialog == nullptr)
        return false;
    if (m_fullscreen) {
        SetDialogMode(true);
        m_dialogMode = true;
    } else {
        m_savedMenu = GetMenu(g_MainWindow);
        m_notepadMenu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDR_NOTEPAD_MENU));
        SetMenu(g_MainWindow, m_notepadMenu);
    }
    return true;
}

void TDISGUISE_NOTEPAD::RunOwnLoop()
{
    m_looping = true;
    // Keys that reach the game's window meanwhile (before the notepad has
    // taken the keyboard back) are its accelerators still: F1 among them.
    HACCEL accelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_ACCELERATORS));
    MSG message;
    while (!m_finished) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The game is quitting: the main loop hears of it too.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (message.hwnd == g_MainWindow && accelerators != nullptr &&
            TranslateAcceleratorA(g_MainWindow, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (accelerators != nullptr)
        DestroyAcceleratorTable(accelerators);
    m_looping = false;
}

bool TDISGUISE_NOTEPAD::ConfirmEnd(HWND owner)
{
    if (TDISGUISE::ConfirmEnd(owner))
        return true;
    if (m_dialog == nullptr || !IsWindow(m_dialog) || SaveMemo(EditedText(m_dialog))) {
        m_memoSettled = true;
        return false;
    }
    const bool stay = MessageBoxA(QuestionOwner(owner),
                                  "memo.txt に保存できませんでした。\r\n終了すると内容は失われます。終了しますか？",
                                  kNotepadTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES;
    m_memoSettled = !stay;
    return stay;
}

bool TDISGUISE_NOTEPAD::EndOwnLoop()
{
    if (!m_looping)
        return false;
    if (!m_finished && m_dialog != nullptr && IsWindow(m_dialog)) {
        if (!m_memoSettled)
            SaveEditedMemo(m_dialog);
        DestroyWindow(m_dialog);
    }
    m_finished = true;
    return true;
}

TDISGUISE_NOTEPAD::~TDISGUISE_NOTEPAD()
{
    // Saved first, the notepad still whole: its edit box goes with the
    // dialog, and a box telling of a memo that cannot be written stands over
    // the notepad as it was, not over the game's menu bar.
    if (m_dialog != nullptr && IsWindow(m_dialog)) {
        if (!m_memoSettled)
            SaveEditedMemo(m_dialog);
        DestroyWindow(m_dialog);
    }
    if (m_dialogMode)
        SetDialogMode(false);
    if (m_notepadMenu != nullptr) {
        if (g_MainWindow != nullptr)
            SetMenu(g_MainWindow, m_savedMenu);
        DestroyMenu(m_notepadMenu);
    }
    if (g_MainWindow != nullptr)
        SetFocus(g_MainWindow);
}

int TDISGUISE_NOTEPAD::HookMessage(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    if (!m_fullscreen || m_dialog == nullptr || !IsWindow(m_dialog))
        return 1;
    // The game's window under the notepad came forward (a click, or the
    // desktop handing it the keyboard back): the keyboard goes back where it
    // was, the memo or the question over it, and the notepad with it.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        HWND keys = GetFocus();
        SetFocus(keys != nullptr && keys != window ? keys : GetDlgItem(m_dialog, IDC_NOTEPAD_EDIT));
        return 0;
    }
    // Coming back to the program does not bring the game's window forward.
    if (message == WM_ACTIVATEAPP && wParam != 0)
        return 0;
    return 1;
}

HWND TDISGUISE_NOTEPAD::QuestionOwner(HWND given) const
{
    return m_dialog != nullptr && IsWindow(m_dialog) ? m_dialog : TDISGUISE::QuestionOwner(given);
}
