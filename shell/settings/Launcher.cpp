/*
 * Runs the modal dialog that comes before the game and answers whether to start or quit.
 * Initialise opens the first page, loads the display settings and starts a timer that keeps the
 * start button disabled until the archives are mounted. Start then settles any login and ends the
 * dialog with the command id last recorded. When no dialog can be shown, or it ends with neither
 * answer, ShowLauncherDialog goes through login, mounting and display settings itself.
 */
#include "shell/settings/Launcher.h"

#include "engine/files/PakSet.h"
#include "engine/system/Log.h"
#include "engine/system/Version.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/Login.h"
#include "shell/WinMain.h"
#include "core/Settings.h"
#include "shell/resources/LauncherDialogs.h"

namespace {

// This can be the tab control itself, which CreateLauncherPage returns for an unknown index;
// ShowPage therefore compares the two before destroying anything.
HWND g_LauncherPage = nullptr;
int g_LauncherTab = 0;
// The id from the latest WM_COMMAND; Start passes it to EndDialog, so the start button's 1 becomes
// the dialog's result.
WORD g_LauncherResult = 0;

void InsertTab(HWND tabs, int index, const char* label)
{
    TCITEMA tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<char*>(label);
    tab.iImage = -1;
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&tab));
}

void ShowPage(HWND dialog, int index)
{
    HWND tabs = GetDlgItem(dialog, IDC_TABS);
    if (g_LauncherPage != nullptr && g_LauncherPage != tabs)
        DestroyWindow(g_LauncherPage);
    g_LauncherTab = index;
    g_LauncherPage = CreateLauncherPage(index, tabs);
}

void Initialise(HWND dialog)
{
    SetWindowTextA(dialog, GetFileDescription());
    HWND tabs = GetDlgItem(dialog, IDC_TABS);
    InsertTab(tabs, 0, "お知らせ");
    InsertTab(tabs, 1, "環境設定");
    SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    g_LauncherPage = nullptr;
    ShowPage(dialog, 0);
    g_LauncherResult = 0;
    // Given the dialog instead of the settings page, so that the stored display settings are
    // loaded even if the second tab is never opened.
    FillDisplaySettings(dialog);
    SetDlgItemTextA(dialog, 1, "データを読み込んでいます...");
    EnableWindow(GetDlgItem(dialog, 1), FALSE);
    // The archives are polled every 100 ms; the start button stays disabled until a poll finds
    // them mounted.
    SetTimer(dialog, kMountTimer, 100, nullptr);
}

// The start button: a login test still running after a second is left to
// finish on its own; otherwise a stored account logs in first, and a failed
// login asks whether to start anyway.
void Start(HWND dialog)
{
    if (!WaitForLogin(0)) {
        if (!WaitForLogin(1000)) {
            EndDialog(dialog, g_LauncherResult);
            return;
        }
    }
    // A login that cannot be started skips the question and the game starts. Otherwise g_LoginOK
    // alone decides after at most five seconds, whatever the wait returned: if it is still false,
    // the user is asked. Any answer but yes returns with the launcher still open, so the account
    // can be corrected.
    if (g_ConnectNetwork != 0 && !g_AccountBlock.empty() && StartLogin(nullptr)) {
        WaitForLogin(5000);
        if (!g_LoginOK &&
            MessageBoxA(dialog,
                        "ログインに失敗しました。\nユーザー名とパスワードをご確認下さい。\nこのままゲームを起動しますか？",
                        "エラー", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return;
    }
    EndDialog(dialog, g_LauncherResult);
}

} // namespace

HWND GetLauncherPage() { return g_LauncherPage; }

HWND CreateLauncherPage(int index, HWND tabs)
{
    switch (index) {
    case 0: return CreateDialogParamA(g_Instance, MAKEINTRESOURCEA(IDD_LAUNCHER_NEWS), tabs, NewsPageDlgProc, 0);
    case 1:
        return CreateDialogParamA(g_Instance, MAKEINTRESOURCEA(IDD_LAUNCHER_SETTINGS), tabs, LauncherSettingsDlgProc, 0);
    default: return tabs;
    }
}

INT_PTR LauncherDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(dialog); return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE)
            ShowPage(dialog, static_cast<int>(SendDlgItemMessageA(dialog, IDC_TABS, TCM_GETCURSEL, 0, 0)));
        return TRUE;
    }
    case WM_TIMER:
        if (wParam == kMountTimer && ArePacksMounted()) {
            SetDlgItemTextA(dialog, 1, "ゲームを開始します");
            EnableWindow(GetDlgItem(dialog, 1), TRUE);
            // Stopped after the first success, or the label and the log line would be repeated
            // every 100 ms.
            KillTimer(dialog, kMountTimer);
            LogPrintf("Launcher: the data is read; the game can start");
        }
        return TRUE;
    case WM_COMMAND:
        // Recorded before the switch because Start closes the dialog with this value.
        g_LauncherResult = LOWORD(wParam);
        switch (LOWORD(wParam)) {
        case 1: Start(dialog); return TRUE;
        case 2: EndDialog(dialog, 2); return TRUE;
        case IDC_PAD_CONFIG:
            // The pad configuration program is not part of this game.
            MessageBoxA(dialog, "キーカスタマイズを起動できませんでした。", "エラー", MB_OK | MB_ICONWARNING);
            return TRUE;
        default: return FALSE;
        }
    case WM_CLOSE: EndDialog(dialog, 2); return TRUE;
    case WM_DESTROY:
        // The timer is still running if the launcher is closed before the archives are mounted.
        KillTimer(dialog, kMountTimer);
        g_LauncherPage = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

int ShowLauncherDialog()
{
    RegisterLauncherDialogs();
    if (platform::CanShowDialogs()) {
        const INT_PTR result = DialogBoxParamA(g_Instance, MAKEINTRESOURCEA(IDD_LAUNCHER), nullptr, LauncherDlgProc, 0);
        // Any other result, such as the -1 of a dialog that could not be created, falls through to
        // the quit test and then to the start without a launcher.
        if (result == 1 || result == 2)
            return static_cast<int>(result);
        // A quit signal ended the launcher: the program ends as at its quit
        // button.
        if (platform::IsQuitPending())
            return 2;
    }
    // Without the launcher (a headless run) a stored account logs in here,
    // as the start button would, and a failure passes silently.
    if (g_ConnectNetwork != 0 && !g_AccountBlock.empty())
        LoginThread(nullptr);
    // This wait has no time limit: the function returns 1 only with the archives mounted. Sleep(1)
    // yields the processor between tests.
    while (!ArePacksMounted())
        Sleep(1);
    // The same two calls in the same order as in FillDisplaySettings, which may not have run on
    // this path.
    ReadDisplaySettings();
    LoadDisplaySettings();
    return 1;
}
