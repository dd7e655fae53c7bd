/*
 * Runs the modal dialog that uploads one screenshot: it fetches the rules on opening, takes a
 * title, posts the file after a confirmation and reports the outcome. The Upload lives on the
 * stack of ShowScreenshotUploadDialog and reaches the dialog procedure through the init parameter,
 * then through the window's user data. Requests run on the dialog's own thread, so it does not
 * react to input until they return.
 */
#include "shell/ScreenshotUpload.h"

#include <string>

#include "engine/net/ServerReply.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Menus.h"
#include "shell/ServiceMessages.h"
#include "shell/WinMain.h"
#include "core/InfoServer.h"
#include "shell/resources/Dialogs.h"

namespace {

constexpr size_t kUploadReplyLimit = 4095;

struct Upload {
    std::string path;
    // The message box shown once the dialog has closed.
    std::string notice;
    // A bare pointer, so it must be given text that outlives the dialog, such as the literals used
    // here.
    const char* caption = "エラー";
};

// Null until WM_INITDIALOG has stored the pointer, and again once WM_DESTROY has cleared it.
Upload* UploadOf(HWND dialog) { return reinterpret_cast<Upload*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

void CloseWithNotice(HWND dialog, Upload& upload, INT_PTR result, std::string notice, const char* caption)
{
    upload.notice = std::move(notice);
    upload.caption = caption;
    EndDialog(dialog, result);
}

void ShowRules(HWND dialog, Upload& upload)
{
    std::string rules;
    if (!InfoServerGet("../ss_regulation.php", nullptr, &rules, kUploadReplyLimit))
        rules.clear();
    // A leading '*' marks the rules text. Another reply is taken as the server's own error message
    // and shown as it is; an empty or failed one gets the connection text. Either way the dialog
    // closes with -1.
    if (rules.empty() || rules[0] != '*') {
        CloseWithNotice(dialog, upload, -1, rules.empty() ? kConnectionFailedText : rules, "エラー");
        return;
    }
    SetDlgItemTextA(dialog, IDC_UPLOAD_TEXT, rules.c_str());
    SendDlgItemMessageA(dialog, IDC_UPLOAD_TITLE, EM_LIMITTEXT, kUploadTitleLimit, 0);
}

std::string DlgItemText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // The length leaves out the terminator, so one more is reserved: "abc" gets 4 bytes, the copy
    // reports 3, and the resize cuts the text to those.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size())));
    return text;
}

void Send(HWND dialog, Upload& upload)
{
    const std::string title = DlgItemText(dialog, IDC_UPLOAD_TITLE);
    // The dialog stays open, so the player can still enter a title.
    if (title.empty()) {
        MessageBoxA(dialog, "タイトルを入力して下さい。", "お知らせ", MB_OK);
        return;
    }
    const bool spoiler = IsDlgButtonChecked(dialog, IDC_UPLOAD_SPOILER) == BST_CHECKED;
    const std::string question = title + "\r\n" + (spoiler ? "ネタバレ属性：あり" : "ネタバレ属性：なし") +
                                 "\r\nこの内容でアップロードしてもよろしいですか？";
    if (MessageBoxA(dialog, question.c_str(), "確認", MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    SetDlgItemTextA(dialog, IDC_UPLOAD_TEXT, "\nデータをアップロード中です...");
    HttpForm form;
    form.fields = {{"comment", title}, {"secret", spoiler ? "1" : "0"}};
    form.files = {{"ss", upload.path}};
    std::string reply;
    std::string message;
    // A failed transfer becomes -1 and ends in the last branch below. Codes above success show the
    // server's message as an error. Each branch closes with IDOK, so that result means an upload
    // was tried, not that it succeeded.
    const int code = InfoServerPost("../ss_upload.php", form, &reply, kUploadReplyLimit)
                         ? ParseServerReply(reply, &message, nullptr)
                         : -1;
    if (code == kReplySuccess)
        CloseWithNotice(dialog, upload, IDOK, message, "お知らせ");
    else if (code > kReplySuccess)
        CloseWithNotice(dialog, upload, IDOK, message, "エラー");
    else
        CloseWithNotice(dialog, upload, IDOK, kConnectionFailedText, "エラー");
}

} // namespace

INT_PTR ScreenshotUploadDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_INITDIALOG brings the pointer in lParam. Messages that arrive before it, such as
    // WM_SETFONT, find null and get the default handling.
    Upload* upload = message == WM_INITDIALOG ? reinterpret_cast<Upload*>(lParam) : UploadOf(dialog);
    if (upload == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        // This may already end the dialog; ended during WM_INITDIALOG, it closes without being
        // shown.
        ShowRules(dialog, *upload);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDC_UPLOAD_SEND:
            Send(dialog, *upload);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, -1);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ShowScreenshotUploadDialog(HWND owner, const char* path)
{
    RegisterDialogResources();
    Upload upload;
    upload.path = path != nullptr ? path : "";
    // A result of -1 stands for cancelling, for rules that could not be had, and for a dialog that
    // could not be created.
    const INT_PTR result = DialogBoxParamA(g_Instance, MAKEINTRESOURCEA(IDD_SCREENSHOT_UPLOAD), owner,
                                           ScreenshotUploadDlgProc, reinterpret_cast<LPARAM>(&upload));
    // Shown here so that the box belongs to the owner and not to the closed dialog; cancelling
    // leaves the notice empty and shows none.
    if (!upload.notice.empty())
        MessageBoxA(owner, upload.notice.c_str(), upload.caption, MB_OK);
    return result;
}
