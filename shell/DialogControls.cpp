#include "shell/DialogControls.h"

#include "platform/win32/Messages.h"

void AttachControlToDialog(HWND control)
{
    HWND page = GetParent(control);
    HWND dialog = page != nullptr ? GetParent(page) : nullptr;
    if (dialog == nullptr)
        return;
    POINT corner{0, 0};
    MapWindowPoints(control, dialog, &corner, 1);
    SetParent(control, dialog);
    SetWindowPos(control, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Themed tab-page backgrounds have no counterpart here: the dialog host
    // paints every page with its style's own background.
}
