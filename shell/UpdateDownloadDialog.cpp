/*
 * Shows the download's progress in a modal dialog and owns the life of its worker thread.
 * WM_INITDIALOG stores the shared UpdateDownload in the window's user data and starts the worker,
 * whose posted messages then bring the progress and the end. WM_DESTROY joins the worker, so the
 * shared object has to live until the dialog is gone.
 */
#include "shell/UpdateDownload.h"

#include <mutex>

#include "platform/win32/Menus.h"
#include "platform/win32/MessageBox.h"
#include "shell/ServiceMessages.h"
#include "shell/WinMain.h"
#include "shell/resources/Dialogs.h"

namespace {

UpdateDownload* DownloadOf(HWND dialog)
{
    return reinterpret_cast<UpdateDownload*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void ShowProgress(HWND dialog, UpdateDownload& download)
{
    // The worker writes both values under this lock, so the text and the bar match.
    std::lock_guard<std::mutex> guard(download.mutex);
    SetDlgItemTextA(dialog, IDC_UPDATE_STATUS, download.status.c_str());
    SendDlgItemMessageA(dialog, IDC_UPDATE_PROGRESS, PBM_SETPOS, download.progress, 0);
}

void AskToCancel(HWND dialog, UpdateDownload& download)
{
    if (MessageBoxA(dialog, "アップデートを中断しますか？", "確認", MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;
    MessageBoxA(dialog, kUpdateDeclinedText, "お知らせ", MB_OK);
    // Only asks the worker to stop. The dialog stays open until the worker has deleted its files
    // and posted 3.
    download.cancel.store(true);
}

void EndWithFailure(HWND dialog, UpdateDownload& download)
{
    std::string failure;
    {
        // Copied out, so that the lock is not held while the message box waits for the player.
        std::lock_guard<std::mutex> guard(download.mutex);
        failure = download.failure;
    }
    // Empty after a cancel, which then closes without an error box.
    if (!failure.empty())
        MessageBoxA(dialog, failure.c_str(), "エラー", MB_OK | MB_ICONERROR);
    EndDialog(dialog, 3);
}

} // namespace

INT_PTR UpdateDownloadDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_INITDIALOG is what fills the user data, so it takes the pointer from lParam. Messages
    // before it or after WM_DESTROY find null and stay unhandled.
    UpdateDownload* download =
        message == WM_INITDIALOG ? reinterpret_cast<UpdateDownload*>(lParam) : DownloadOf(dialog);
    if (download == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        SetWindowTextA(dialog, download->title.c_str());
        SendDlgItemMessageA(dialog, IDC_UPDATE_PROGRESS, PBM_SETRANGE, 0, MAKELONG(0, kUpdateProgressScale));
        SendDlgItemMessageA(dialog, IDC_UPDATE_PROGRESS, PBM_SETSTEP, 1, 0);
        download->cancel.store(false);
        // Started last, since its messages need the user data and its loop reads the cancel flag.
        download->worker = std::thread(UpdateDownloadThread, dialog, download);
        return TRUE;
    case kUpdateProgressMessage:
        ShowProgress(dialog, *download);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // The worker posts 1 and 3; 2 is IDCANCEL, which Escape and the close box send as well.
        case 1:
            EndDialog(dialog, 1);
            return TRUE;
        case 2:
            AskToCancel(dialog, *download);
            return TRUE;
        case 3:
            EndWithFailure(dialog, *download);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        // Torn down early (the program quitting): the worker stops at its
        // next read instead of finishing the download.
        download->cancel.store(true);
        // Needed after a normal end too, because destroying a std::thread that is still joinable
        // terminates the program.
        if (download->worker.joinable())
            download->worker.join();
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ShowUpdateDownloadDialog(HWND owner, UpdateDownload* download)
{
    RegisterDialogResources();
    // Returns the value given to EndDialog, after WM_DESTROY has joined the worker, so the caller
    // may then read savedPaths without a lock.
    return DialogBoxParamA(g_Instance, MAKEINTRESOURCEA(IDD_UPDATE_DOWNLOAD), owner, UpdateDownloadDlgProc,
                           reinterpret_cast<LPARAM>(download));
}
