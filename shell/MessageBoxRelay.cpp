/*
 * Carries a message box request between threads as a heap object whose address rides in the lParam
 * of a posted message. Ownership travels with it: PostMessageBox lets go once the post has
 * succeeded, and whichever of ShowRequestedMessageBox and DiscardMessageBoxRequests takes the
 * message deletes the object.
 */
#include "shell/MessageBoxRelay.h"

#include <memory>
#include <string>

#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"

namespace {

// Holds copies of the texts because the poster may have returned before the box is shown.
struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

} // namespace

bool PostMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // Posted to no window, the request would sit in the thread's queue
    // where nobody frees it.
    if (g_MainWindow == nullptr)
        return false;
    auto request = std::make_unique<MessageBoxRequest>(
        MessageBoxRequest{owner, text != nullptr ? text : "", caption != nullptr ? caption : "", type});
    if (!PostMessageA(g_MainWindow, WM_MESSAGE_BOX_REQUEST, 0, reinterpret_cast<LPARAM>(request.get())))
        return false;
    request.release(); // the main window frees it
    return true;
}

void ShowRequestedMessageBox(LPARAM lParam)
{
    std::unique_ptr<MessageBoxRequest> request(reinterpret_cast<MessageBoxRequest*>(lParam));
    if (!request)
        return;
    SetDialogMode(true);
    MessageBoxA(request->owner, request->text.c_str(), request->caption.c_str(), request->type);
    SetDialogMode(false);
}

void DiscardMessageBoxRequests(HWND window)
{
    MSG message;
    // The equal lower and upper bounds remove this message alone and leave the window's others
    // queued.
    while (PeekMessageA(&message, window, WM_MESSAGE_BOX_REQUEST, WM_MESSAGE_BOX_REQUEST, PM_REMOVE))
        delete reinterpret_cast<MessageBoxRequest*>(message.lParam);
}
