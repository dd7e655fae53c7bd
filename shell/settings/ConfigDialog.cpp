/*
 * Shows a modal dialog whose tab pages are child dialogs of its tab control, one existing at a
 * time. OpenConfigDialog passes a menu command id as the init parameter; Initialise adds a tab for
 * each table row and picks the row with that id, and a later tab change picks the row by tab
 * index. Both ways end in ShowPage, which replaces the page. The current row and page live in two
 * globals, so the code serves one open dialog at a time.
 */
#include "shell/settings/ConfigDialog.h"

#include "platform/win32/CommonControls.h"
#include "platform/win32/Menus.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/WinMain.h"
#include "core/DialogMode.h"
#include "shell/resources/ConfigDialogs.h"
#include "shell/resources/LauncherDialogs.h"

namespace {

struct ConfigPage {
    UINT menuId;
    const char* label;
    WORD templateId;
    DLGPROC procedure;
};

// The row order is the tab order: a row's index is used directly as the tab index. The two voice
// rows share a procedure and differ in their template.
const ConfigPage kPages[] = {
    {ID_CONFIG_SOUND, "サウンド", IDD_CONFIG_SOUND, SoundPageDlgProc},
    {ID_CONFIG_MESSAGE, "メッセージ", IDD_CONFIG_MESSAGE, MessagePageDlgProc},
    {ID_CONFIG_VOICE, "ボイス", IDD_CONFIG_VOICE, VoicePageDlgProc},
    {107, "ボイス２", IDD_CONFIG_VOICE2, VoicePageDlgProc},
    {ID_CONFIG_OTHER, "その他", IDD_CONFIG_OTHER, OtherPageDlgProc},
    {ID_CONFIG_SYSTEM, "動作環境", IDD_CONFIG_SYSTEM, SystemInfoDlgProc},
};
constexpr UINT kPageCount = sizeof kPages / sizeof kPages[0];

UINT g_ConfigTab = 0;
HWND g_ConfigPage = nullptr;

void ShowPage(HWND dialog)
{
    // Destroying the old page runs its WM_DESTROY handling to the end before the new page is
    // created and initialised.
    if (g_ConfigPage != nullptr)
        DestroyWindow(g_ConfigPage);
    g_ConfigPage = CreateConfigPage(kPages[g_ConfigTab].menuId, GetDlgItem(dialog, IDC_TABS));
}

void Initialise(HWND dialog, UINT menuId)
{
    HWND tabs = GetDlgItem(dialog, IDC_TABS);
    for (UINT i = 0; i < kPageCount; ++i) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(kPages[i].label);
        tab.iImage = -1;
        SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&tab));
        if (kPages[i].menuId == menuId)
            g_ConfigTab = i;
    }
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the first page has to be shown by hand below.
    SendMessageA(tabs, TCM_SETCURSEL, g_ConfigTab, 0);
    g_ConfigPage = nullptr;
    ShowPage(dialog);
}

} // namespace

HWND GetConfigPage() { return g_ConfigPage; }

HWND CreateConfigPage(UINT menuId, HWND tabs)
{
    for (const ConfigPage& page : kPages)
        if (page.menuId == menuId)
            return CreateDialogParamA(g_Instance, MAKEINTRESOURCEA(page.templateId), tabs, page.procedure, 0);
    return nullptr;
}

INT_PTR ConfigDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: Initialise(dialog, static_cast<UINT>(lParam)); return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_TABS && header->code == TCN_SELCHANGE) {
            const LRESULT selected = SendDlgItemMessageA(dialog, IDC_TABS, TCM_GETCURSEL, 0, 0);
            // TCM_GETCURSEL answers -1 when no tab is selected; the sign is tested before the
            // cast, which would turn -1 into a huge index.
            if (selected >= 0 && static_cast<UINT>(selected) < kPageCount) {
                g_ConfigTab = static_cast<UINT>(selected);
                ShowPage(dialog);
            }
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY:
        // The page goes with the dialog and writes its settings as it goes.
        g_ConfigPage = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

void OpenConfigDialog(UINT menuId)
{
    RegisterConfigDialogs();
    SetDialogMode(true);
    // Returns only after EndDialog, so dialog mode stays on for as long as the dialog is open.
    DialogBoxParamA(g_Instance, MAKEINTRESOURCEA(IDD_CONFIG), g_MainWindow, ConfigDlgProc, menuId);
    SetDialogMode(false);
}

void _OpenConfig() { OpenConfigDialog(ID_CONFIG_SOUND); }
