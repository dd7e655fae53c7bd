/*
 * Lays out the launcher window and its two pages as constant dialog templates and registers them
 * by id. The pages are child dialogs of 312 by 234 units, sized to lie inside the launcher's tab
 * control of 316 by 252, which leaves 18 units of height for the tabs. Texts, list entries and
 * enabled states that depend on the machine or the settings are not in the tables, so the dialog
 * procedures have to supply them.
 */
#include "shell/resources/LauncherDialogs.h"

#include "platform/win32/CommonControls.h"
#include "shell/resources/DialogFont.h"

namespace {

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// This is Win32's IDC_STATIC, -1 as a WORD. Several controls share it, so a control that code must
// find needs an id of its own.
constexpr WORD kLabel = 0xFFFF;

// Both buttons start disabled and the start button has no text, so the launcher's code must fill
// and enable them.
const DialogControlTemplate kLauncherControls[] = {
    {WC_TABCONTROLA, "Tab1", IDC_TABS, WS_TABSTOP, 7, 7, 316, 252},
    {"BUTTON", "", 1, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED, 7, 265, 236, 22},
    {"BUTTON", "キーカスタマイズ", IDC_PAD_CONFIG, WS_TABSTOP | WS_DISABLED, 249, 265, 74, 22, true},
};

// The caption is the program's description, set when the dialog opens.
const DialogTemplate kLauncher = {
    "", 9, kDialogFont, 330, 294, kLauncherControls, sizeof kLauncherControls / sizeof kLauncherControls[0],
};

// Some controls occupy the same place: the texture quality row and the texture and character row
// both begin at x 12, y 80, and the shader box overlaps the network box. Only one of each pair can
// be shown legibly. A combo box's height includes its dropped list, hence 120 for the resolution.
const DialogControlTemplate kSettingsControls[] = {
    {"BUTTON", "画面モード", kLabel, BS_GROUPBOX, 4, 2, 304, 96},
    {"BUTTON", "フルスクリーンで起動する(&F)", IDC_FULLSCREEN, kCheck, 12, 14, 140, 10},
    {"BUTTON", "フルカラーで表示(&C)", IDC_FULLCOLOR, kCheck, 160, 14, 140, 10},
    {"STATIC", "解像度(&R)", kLabel, 0, 12, 31, 46, 8},
    {"COMBOBOX", "", IDC_RESOLUTION, kList, 60, 29, 180, 120},
    {"STATIC", "現在のデスクトップ：", IDC_DESKTOP_TEXT, 0, 12, 47, 290, 8},
    {"BUTTON", "解像度を戻す", IDC_RESET_RESOLUTION, WS_TABSTOP, 12, 60, 92, 14},
    {"BUTTON", "デスクトップの解像度に合わせる", IDC_DESKTOP_MODE, WS_TABSTOP, 108, 60, 118, 14},
    {"BUTTON", "標準の設定にする", IDC_STANDARD_DISPLAY, WS_TABSTOP, 230, 60, 72, 14},
    {"STATIC", "テクスチャ品質(&T)", kLabel, 0, 12, 80, 60, 8, true},
    {"COMBOBOX", "", IDC_DRAW_MODE, kList, 72, 78, 60, 60, true},
    {"STATIC", "深度バッファ", IDC_DEPTH_LABEL, 0, 140, 80, 40, 8, true},
    {"COMBOBOX", "", IDC_DEPTH_FORMAT, kList, 182, 78, 50, 60, true},
    {"STATIC", "テクスチャ", IDC_FIELD_LABEL, 0, 12, 80, 40, 8, true},
    {"COMBOBOX", "", IDC_FIELD_REDUCE, kList, 54, 78, 60, 60, true},
    {"STATIC", "キャラクタ", IDC_CHAR_LABEL, 0, 120, 80, 40, 8, true},
    {"COMBOBOX", "", IDC_CHAR_REDUCE, kList, 162, 78, 60, 60, true},
    {"BUTTON", "その他", kLabel, BS_GROUPBOX, 4, 102, 304, 128},
    {"BUTTON", "垂直同期を行う(&V)", IDC_VSYNC, kCheck, 12, 114, 140, 10},
    {"BUTTON", "ハードウェアカーソル有効(&H)", IDC_HW_CURSOR, kCheck, 160, 114, 140, 10},
    {"BUTTON", "シェーダを使用する(&S)", IDC_SHADER, kCheck | WS_DISABLED, 12, 126, 140, 10, true},
    {"BUTTON", "インターネットに接続する(&N)", IDC_CONNECT_NETWORK, kCheck, 12, 128, 140, 10},
    {"BUTTON", "起動時にアップデートをチェックする(&U)", IDC_AUTO_UPDATE, kCheck, 160, 128, 146, 10},
    {"STATIC", "ユーザー名", IDC_USER_NAME_LABEL, 0, 22, 148, 48, 8},
    {"EDIT", "", IDC_USER_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 72, 146, 130, 12},
    {"STATIC", "パスワード", IDC_PASSWORD_LABEL, 0, 22, 166, 48, 8},
    {"EDIT", "", IDC_PASSWORD, ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 72, 164, 130, 12},
    {"BUTTON", "クリア", IDC_CLEAR_ACCOUNT, WS_TABSTOP, 208, 145, 60, 14},
    {"BUTTON", "接続テスト", IDC_LOGIN_TEST, WS_TABSTOP, 208, 163, 92, 14},
    {"BUTTON", "このページを初期設定に戻す", IDC_RESET_PAGE, WS_TABSTOP, 176, 208, 126, 16},
};

const DialogTemplate kSettings = {
    "", 9, kDialogFont, 312, 234, kSettingsControls, sizeof kSettingsControls / sizeof kSettingsControls[0], WS_CHILD,
};

const DialogControlTemplate kNewsControls[] = {
    {HTMLVIEW_CLASSA, "", IDC_NEWS_VIEW, WS_TABSTOP, 0, 0, 312, 216},
    {"BUTTON", "ブラウザで開く", IDC_NEWS_OPEN, WS_TABSTOP, 232, 219, 76, 14},
};

// The view ends at 216 and the button spans 219 to 233, just inside the page's height of 234.
const DialogTemplate kNews = {
    "", 9, kDialogFont, 312, 234, kNewsControls, sizeof kNewsControls / sizeof kNewsControls[0], WS_CHILD,
};

} // namespace

// There is no guard, because a second call passes the same ids with the same static templates.
void RegisterLauncherDialogs()
{
    RegisterDialogResource(IDD_LAUNCHER, &kLauncher);
    RegisterDialogResource(IDD_LAUNCHER_SETTINGS, &kSettings);
    RegisterDialogResource(IDD_LAUNCHER_NEWS, &kNews);
}
