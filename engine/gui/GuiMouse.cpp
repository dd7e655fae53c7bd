// The pointer moving over the windows: the window under it hears of it, and
// the row under it becomes the current one, taking the focus with it.
#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiHost.h"
#include "engine/gui/GuiInput.h"
#include "engine/gui/GuiState.h"
#include "engine/gui/GuiWindow.h"
#include "platform/win32/Messages.h"

namespace {

// The focused window when the pointer is on it, else the oldest visible one
// under the pointer that has a cursor.
GuiWindow* FindPointerTarget(POINT pointer)
{
    GuiWindow* focused = g_GuiState.focused;
    if (focused != nullptr && IsPointInRect(focused->m_outerRect, pointer))
        return focused;
    for (GuiWindow* window : g_GuiWindows) {
        if (!window->HasFlag(GUIWND_NOCURSOR | GUIWND_HIDDEN) && IsPointInRect(window->m_outerRect, pointer))
            return window;
    }
    return nullptr;
}

void HitTest(POINT pointer)
{
    GuiWindow* target = FindPointerTarget(pointer);
    if (target == nullptr)
        return;
    const GuiWindowRef targetRef(target); // a callback may rebuild it at the same address
    target->Notify(GUIMSG_MOUSEMOVE, static_cast<intptr_t>(MAKELONG(static_cast<WORD>(pointer.x),
                                                                      static_cast<WORD>(pointer.y))));
    GuiWindow* focused = g_GuiState.focused;
    if (!GuiWindow::IsAlive(targetRef) || focused == nullptr || target->HasFlag(GUIWND_NOCURSOR))
        return;
    if (target != focused && focused->HasFlag(GUIWND_MODAL))
        return;
    if (target->GetItemCount() == 0 || !IsPointInRect(target->m_clientRect, pointer))
        return;
    const int32_t row = (pointer.y - target->m_clientRect.top + target->m_scroll) / target->m_lineHeight;
    if (row >= target->GetItemCount() || !target->IsItemEnabled(row))
        return;
    const int32_t previous = target->m_current;
    target->m_current = row;

    if (target != focused) {
        focused->Notify(GUIMSG_FOCUS, -1);
        if (!GuiWindow::IsAlive(targetRef))
            return;
        g_GuiState.focused = target;
        target->Notify(GUIMSG_FOCUS, row);
        ResetGuiBalloon();
    } else if (row != previous) {
        target->Notify(GUIMSG_FOCUS, row);
        ResetGuiBalloon();
    }
}

} // namespace

LRESULT GuiHandleWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        DestroyAllGuiWindows();
        ReleaseGuiFrameImages();
    } else if (message == WM_MOUSEMOVE) {
        const POINT pointer = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        g_GuiState.pointer = pointer;
        g_GuiState.pointerKnown = true;
        if (!g_GuiWindows.empty()) {
            GetGuiHost().SetCursorKind(1);
            HitTest(pointer);
        }
    }
    return 0;
}
