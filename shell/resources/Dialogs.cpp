/*
 * Describes the program's smaller dialogs as constant control tables with a template for each, and
 * registers them together with the program icon. They are the about box, the notice after a game
 * that did not end properly, the update download, the screenshot upload and the debug variable
 * list. Texts left empty in the tables have to be filled in by the code that opens the dialog.
 */
#include "shell/resources/Dialogs.h"

#include "platform/win32/CommonControls.h"
#include "platform/win32/Dialogs.h"
#include "script/story/VariableWindow.h"
#include "shell/resources/DialogFont.h"
#include "shell/resources/ProgramIcon.h"

namespace {

constexpr DWORD kReadOnlyText = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;

// The icon button has no text and shows nothing until it is given an image. The text field has no
// scroll bar, so its text has to fit into 160 by 40.
const DialogControlTemplate kAboutControls[] = {
    {"BUTTON", "", IDC_ABOUT_ICON, BS_ICON, 7, 7, 28, 28},
    {"EDIT", "", IDC_ABOUT_TEXT, ES_MULTILINE | ES_READONLY, 42, 7, 160, 40},
    {"BUTTON", "OK", 1, BS_DEFPUSHBUTTON | WS_TABSTOP, 77, 54, 50, 14},
};

const DialogTemplate kAbout = {
    "バージョン情報", 9, kDialogFont, 210, 75, kAboutControls, sizeof kAboutControls / sizeof kAboutControls[0],
};

// Three buttons of 84 with gaps of 7 fill the width: 189 + 84 = 273, which leaves 7 of 280. None
// has id 2, the command Windows sends for Escape, so the dialog code must deal with that one
// itself.
const DialogControlTemplate kEmergencyControls[] = {
    {"STATIC", "前回のゲームは正しく終了しませんでした。", 0xFFFF, 0, 7, 7, 266, 10},
    {"EDIT", "", IDC_EMERGENCY_TEXT, kReadOnlyText, 7, 20, 266, 110},
    {"BUTTON", "ゲームを続ける", IDC_EMERGENCY_CONTINUE, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 137, 84, 14},
    {"BUTTON", "サポート依頼メール", IDC_EMERGENCY_SUPPORT, WS_TABSTOP, 98, 137, 84, 14},
    {"BUTTON", "終了する", IDC_EMERGENCY_QUIT, WS_TABSTOP, 189, 137, 84, 14},
};

const DialogTemplate kEmergency = {
    "確認", 9, kDialogFont, 280, 158, kEmergencyControls, sizeof kEmergencyControls / sizeof kEmergencyControls[0],
};

// Id 2 is IDCANCEL, so Escape does the same as the button; as the default button it also answers
// Enter.
const DialogControlTemplate kUpdateDownloadControls[] = {
    {"STATIC", "", IDC_UPDATE_STATUS, 0, 7, 7, 236, 20},
    {PROGRESS_CLASSA, "", IDC_UPDATE_PROGRESS, 0, 7, 31, 236, 10},
    {"BUTTON", "キャンセル", 2, BS_DEFPUSHBUTTON | WS_TABSTOP, 193, 47, 50, 14},
};

// The caption is the version being downloaded, set when the dialog opens.
const DialogTemplate kUpdateDownload = {
    "",
    9,
    kDialogFont,
    250,
    68,
    kUpdateDownloadControls,
    sizeof kUpdateDownloadControls / sizeof kUpdateDownloadControls[0],
};

// Send is the default button, so Enter in the title field sends, while Escape reaches the cancel
// button through id 2.
const DialogControlTemplate kScreenshotUploadControls[] = {
    {"EDIT", "", IDC_UPLOAD_TEXT, kReadOnlyText, 7, 7, 266, 90},
    {"STATIC", "タイトル", 0xFFFF, 0, 7, 105, 40, 10},
    {"EDIT", "", IDC_UPLOAD_TITLE, WS_TABSTOP, 50, 103, 223, 12},
    {"BUTTON", "ネタバレを含む", IDC_UPLOAD_SPOILER, BS_AUTOCHECKBOX | WS_TABSTOP, 50, 120, 120, 12},
    {"BUTTON", "送信", IDC_UPLOAD_SEND, BS_DEFPUSHBUTTON | WS_TABSTOP, 166, 138, 50, 14},
    {"BUTTON", "キャンセル", 2, WS_TABSTOP, 223, 138, 50, 14},
};

const DialogTemplate kScreenshotUpload = {
    "スクリーンショットのアップロード",
    9,
    kDialogFont,
    280,
    159,
    kScreenshotUploadControls,
    sizeof kScreenshotUploadControls / sizeof kScreenshotUploadControls[0],
};

// The debug variable list: one report list view filling the dialog.
const DialogControlTemplate kValueListControls[] = {
    {WC_LISTVIEWA, "", IDC_VALUE_LIST, LVS_REPORT | WS_TABSTOP, 0, 0, 320, 160},
};

// The count is written out as 1 here and must be raised by hand if the table gets another row; the
// other templates work theirs out from the table's size.
const DialogTemplate kValueList = {
    "Value List", 9, kDialogFont, 320, 160, kValueListControls, 1,
};

} // namespace

void RegisterDialogResources()
{
    RegisterDialogResource(IDD_VALUE_LIST, &kValueList);
    RegisterDialogResource(IDD_ABOUT, &kAbout);
    RegisterDialogResource(IDD_EMERGENCY, &kEmergency);
    RegisterDialogResource(IDD_UPDATE_DOWNLOAD, &kUpdateDownload);
    RegisterDialogResource(IDD_SCREENSHOT_UPLOAD, &kScreenshotUpload);
    RegisterProgramIcon(IDI_PROGRAM);
}
