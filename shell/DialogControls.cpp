#include "shell/DialogControls.h"

#include "platform/win32/CommonControls.h"
#include "platform/win32/Messages.h"

namespace {

// The window leaves its parent for its parent's parent, with its corner at
// the given point of the old parent; its size stays.
void MoveUpOneLevel(HWND window, POINT corner)
{
    HWND parent = GetParent(window);
    HWND above = parent != nullptr ? GetParent(parent) : nullptr;
    if (above == nullptr)
        return;
    MapWindowPoints(parent, above, &corner, 1);
    SetParent(window, above);
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Themed tab-page backgrounds have no counterpart here: the dialog host
    // paints every page with its style's own background.
}

} // namespace

void AttachControlToDialog(HWND control)
{
    POINT corner{0, 0};
    MapWindowPoints(control, GetParent(control), &corner, 1);
    MoveUpOneLevel(control, corner);
}

void AttachPageToTab(HWND page)
{
    HWND tabs = GetParent(page);
    if (tabs == nullptr)
        return;
    RECT area{};
    GetClientRect(tabs, &area);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    MoveUpOneLevel(page, POINT{area.left, area.top});
}
