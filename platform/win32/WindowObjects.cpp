/*
 * Implements window classes and windows as records in the shared window model, with a screen
 * backend told of changes when there is one. Most functions go through ChangeWindow or ReadWindow,
 * which look the window up under the model's mutex; changes that must appear on screen go through
 * ChangeShownWindow, which then notifies the backend. Creating and destroying a window also runs
 * its procedure, with the mutex released because procedures call back into these functions. A
 * window belongs to the thread that created it, and only that thread can destroy it or give it the
 * focus.
 */
#include "platform/win32/Messages.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Focus.h"
#include "platform/win32/ScreenBackend.h"
#include "platform/win32/Strings.h"
#include "platform/win32/Sync.h"
#include "platform/win32/WindowModel.h"

using platform::window_model::CallProcedure;
using platform::window_model::CurrentQueue;
using platform::window_model::FindLocked;
using platform::window_model::ForgetWindowLocked;
using platform::window_model::Global;
using platform::window_model::Queue;
using platform::window_model::State;
using platform::window_model::Window;
using platform::window_model::WindowClass;

namespace {

// Class names match without regard to case. The pointer leads into the vector, so it holds only
// while the mutex is held and no class is added or removed.
WindowClass* FindClassLocked(State& state, LPCSTR name)
{
    for (WindowClass& windowClass : state.classes)
        if (lstrcmpiA(windowClass.name.c_str(), name) == 0)
            return &windowClass;
    return nullptr;
}

// Runs the change with the mutex held, so the change must not call anything that locks it again,
// IsWindow included. For an unknown window the change does not run, and variables the caller
// captured keep their starting values; several functions below rely on that for their failure
// result.
template <typename Change>
BOOL ChangeWindow(HWND handle, Change change)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    Window* window = FindLocked(state, handle);
    if (window == nullptr)
        return FALSE;
    change(*window);
    return TRUE;
}

// A change the screen must show; the backend is told with no lock held.
template <typename Change>
BOOL ChangeShownWindow(HWND handle, Change change)
{
    // ChangeWindow has released the mutex by the time it returns, so the backend may query the
    // window.
    if (!ChangeWindow(handle, change))
        return FALSE;
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->WindowChanged(handle);
    return TRUE;
}

template <typename Read>
BOOL ReadWindow(HWND handle, Read read)
{
    return ChangeWindow(handle, [&](const Window& window) { read(window); });
}

void SetFlag(DWORD& bits, DWORD flag, bool on) { bits = on ? (bits | flag) : (bits & ~flag); }

// Applied to sizes as well as positions, so a window created with default width and height starts
// with an empty rectangle.
int DefaultedCoordinate(int value) { return value == CW_USEDEFAULT ? 0 : value; }

} // namespace

// ---- Classes and windows ----

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0')
        return 0;
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // The counter starts at 0xC000 and is raised before use, so the first atom is 0xC001; stopping
    // at 0xFFFF keeps it from wrapping to 0, which means failure.
    if (FindClassLocked(state, windowClass->lpszClassName) != nullptr || state.lastAtom == 0xFFFF)
        return 0;
    ATOM atom = ++state.lastAtom;
    state.classes.push_back(
        WindowClass{windowClass->lpszClassName, atom, windowClass->lpfnWndProc, windowClass->hIcon});
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    if (className == nullptr)
        return FALSE;
    State& state = Global();
    std::lock_guard lock(state.mutex);
    WindowClass* windowClass = FindClassLocked(state, className);
    if (windowClass == nullptr)
        return FALSE;
    // A class stays while any window uses it, because windows store only the class name and look
    // the icon up by it later.
    for (const auto& [handle, window] : state.windows)
        if (lstrcmpiA(window.className.c_str(), className) == 0)
            return FALSE;
    // The pointer's distance from the start of the array gives the index to erase.
    state.classes.erase(state.classes.begin() + (windowClass - state.classes.data()));
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    if (className == nullptr)
        return nullptr;
    // Fetched before the lock below, since CurrentQueue may take the same mutex on a thread's
    // first call.
    const std::shared_ptr<Queue>& queue = CurrentQueue();
    HWND handle = nullptr;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        WindowClass* windowClass = FindClassLocked(state, className);
        if (windowClass == nullptr || (parent != nullptr && FindLocked(state, parent) == nullptr))
            return nullptr;
        x = DefaultedCoordinate(x);
        y = DefaultedCoordinate(y);
        width = DefaultedCoordinate(width);
        height = DefaultedCoordinate(height);
        // The first handle is 0x10004 and each later one is 4 higher. None is reused here, so an
        // old handle does not come to mean a new window, and walking the map visits windows in
        // creation order.
        handle = reinterpret_cast<HWND>(state.lastHandle += 4);
        Window& window = state.windows[handle];
        window.queue = queue;
        window.className = windowClass->name;
        window.procedure = windowClass->procedure;
        window.title = windowName != nullptr ? windowName : "";
        window.style = style;
        window.exStyle = exStyle;
        window.rect = RECT{x, y, x + width, y + height};
        window.parent = parent;
    }
    // The size and position are the defaulted ones, while the two names are the caller's own
    // pointers, so windowName may be null here although the stored title is empty.
    CREATESTRUCTA create{parameter, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                         windowName, className, exStyle};
    // The window is already in the model, so the procedure can use its handle during WM_CREATE.
    // Answering -1 refuses the creation; the window is then destroyed in the usual way and still
    // receives WM_DESTROY.
    if (CallProcedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // The procedure may have destroyed the window itself.
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle)
{
    State& state = Global();
    std::vector<HWND> owned;
    std::vector<HWND> children;
    {
        std::lock_guard lock(state.mutex);
        Window* window = FindLocked(state, handle);
        if (window == nullptr || window->destroying || window->queue->threadId != GetCurrentThreadId())
            return FALSE;
        // Set before any procedure runs: a second DestroyWindow on this window from inside
        // WM_DESTROY then answers FALSE instead of recursing.
        window->destroying = true;
        // Only handles are collected, because destroying the windows changes the map and must
        // happen unlocked.
        for (const auto& [other, record] : state.windows)
            if (record.parent == handle)
                ((record.style & WS_CHILD) != 0 ? children : owned).push_back(other);
    }
    // As on Windows: owned windows go before the owner hears WM_DESTROY,
    // child windows after it, so that the parent can still read them.
    for (HWND other : owned)
        DestroyWindow(other);
    CallProcedure(handle, WM_DESTROY, 0, 0);
    for (HWND child : children)
        DestroyWindow(child);
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        backend->WindowDestroyed(handle);
    // The record is dropped last, so the window can still be read during WM_DESTROY and the
    // backend's call. It is searched for again because the lock was released in between.
    std::lock_guard lock(state.mutex);
    auto window = state.windows.find(handle);
    if (window != state.windows.end())
        ForgetWindowLocked(state, window);
    return TRUE;
}

// The empty reader does nothing; the answer is just whether the lookup succeeded.
BOOL IsWindow(HWND handle)
{
    return ReadWindow(handle, [](const Window&) {});
}

// Answering 0 to everything else also lets WM_CREATE succeed, as only -1 refuses it.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

// Answers 0 for an unknown window or index, which a stored value of 0 looks the same as.
LONG_PTR GetWindowLongPtrA(HWND handle, int index)
{
    LONG_PTR value = 0;
    ReadWindow(handle, [&](const Window& window) {
        switch (index) {
        case GWLP_WNDPROC:
            value = reinterpret_cast<LONG_PTR>(window.procedure);
            break;
        case GWL_STYLE:
            // Passing through LONG sign-extends on 64-bit: a style with its top bit set, such as
            // 0x80000000, comes back negative. Cast to DWORD before comparing.
            value = static_cast<LONG>(window.style);
            break;
        case GWL_EXSTYLE:
            value = static_cast<LONG>(window.exStyle);
            break;
        case GWLP_USERDATA:
            value = window.userData;
            break;
        }
    });
    return value;
}

ULONG_PTR GetClassLongPtrA(HWND handle, int index)
{
    if (index != GCLP_HICON)
        return 0;
    State& state = Global();
    std::lock_guard lock(state.mutex);
    const Window* window = FindLocked(state, handle);
    const WindowClass* windowClass = window != nullptr ? FindClassLocked(state, window->className.c_str()) : nullptr;
    return windowClass != nullptr ? reinterpret_cast<ULONG_PTR>(windowClass->icon) : 0;
}

// The icon belongs to the class, so setting it through one window changes it for every window of
// that class. Their handles are gathered under the lock and the backend is told about each after
// it is released.
ULONG_PTR SetClassLongPtrA(HWND handle, int index, LONG_PTR value)
{
    if (index != GCLP_HICON)
        return 0;
    State& state = Global();
    HICON previous = nullptr;
    std::vector<HWND> shown;
    {
        std::lock_guard lock(state.mutex);
        const Window* window = FindLocked(state, handle);
        WindowClass* windowClass = window != nullptr ? FindClassLocked(state, window->className.c_str()) : nullptr;
        if (windowClass == nullptr)
            return 0;
        previous = std::exchange(windowClass->icon, reinterpret_cast<HICON>(value));
        for (const auto& [other, otherWindow] : state.windows)
            if (lstrcmpiA(otherWindow.className.c_str(), windowClass->name.c_str()) == 0)
                shown.push_back(other);
    }
    if (platform::ScreenBackend* backend = platform::GetScreenBackend())
        for (HWND window : shown)
            backend->WindowChanged(window);
    return reinterpret_cast<ULONG_PTR>(previous);
}

LONG_PTR SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    LONG_PTR previous = 0;
    ChangeWindow(handle, [&](Window& window) {
        switch (index) {
        case GWLP_WNDPROC:
            // A null procedure is refused and the old one kept, because CallProcedure calls the
            // pointer without checking it; the answer is then 0.
            if (value == 0)
                return;
            previous = reinterpret_cast<LONG_PTR>(window.procedure);
            window.procedure = reinterpret_cast<WNDPROC>(value);
            break;
        case GWL_STYLE:
            previous = static_cast<LONG>(window.style);
            // Keeps the low 32 bits, which undoes the sign extension of a value read with
            // GetWindowLongPtrA.
            window.style = static_cast<DWORD>(value);
            break;
        case GWL_EXSTYLE:
            previous = static_cast<LONG>(window.exStyle);
            window.exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_USERDATA:
            previous = window.userData;
            window.userData = value;
            break;
        }
    });
    // As on Windows, a new style shows once SetWindowPos applies it (with
    // SWP_FRAMECHANGED), at the place given there: shown at once, a window
    // leaving full screen would first be framed around the full screen's
    // rectangle, where a click meant for its place could land.
    return previous;
}

// Answers whether the window was visible before, not whether the call worked; an unknown window
// gives FALSE. A command not listed leaves the style alone, yet the backend is still notified.
BOOL ShowWindow(HWND handle, int command)
{
    bool wasVisible = false;
    ChangeShownWindow(handle, [&](Window& window) {
        DWORD& style = window.style;
        wasVisible = (style & WS_VISIBLE) != 0;
        switch (command) {
        case SW_HIDE:
            SetFlag(style, WS_VISIBLE, false);
            break;
        case SW_SHOW:
        case SW_SHOWNA:
            SetFlag(style, WS_VISIBLE, true);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            // Minimized and maximized exclude each other here, so setting one clears the other.
            // The window also becomes visible, so a hidden window that is minimized counts as
            // shown.
            style = (style | WS_VISIBLE | WS_MINIMIZE) & ~WS_MAXIMIZE;
            break;
        case SW_SHOWMAXIMIZED:
            style = (style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
            break;
        case SW_SHOWNORMAL:
        case SW_SHOWNOACTIVATE:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            style = (style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
            break;
        }
    });
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // A child is shown only while every parent is.
    for (Window* window = FindLocked(state, handle); window != nullptr; window = FindLocked(state, window->parent)) {
        if ((window->style & WS_VISIBLE) == 0)
            return FALSE;
        // The walk ends at the first window that is not a child, so an owned window does not
        // depend on its owner's visibility.
        if ((window->style & WS_CHILD) == 0)
            return TRUE;
    }
    // Reached for an unknown handle, or for a child whose chain runs out before a top-level
    // window, as when its parent was forgotten.
    return FALSE;
}

BOOL IsIconic(HWND handle)
{
    bool minimized = false;
    ReadWindow(handle, [&](const Window& window) { minimized = (window.style & WS_MINIMIZE) != 0; });
    return minimized ? TRUE : FALSE;
}

// Answers whether the window was disabled before, so TRUE can come from a call that enables it.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    bool wasDisabled = false;
    ChangeShownWindow(handle, [&](Window& window) {
        wasDisabled = (window.style & WS_DISABLED) != 0;
        SetFlag(window.style, WS_DISABLED, enable == FALSE);
    });
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle)
{
    // Starts false so that an unknown window counts as not enabled.
    bool enabled = false;
    ReadWindow(handle, [&](const Window& window) { enabled = (window.style & WS_DISABLED) == 0; });
    return enabled ? TRUE : FALSE;
}

// Null clears the focus without telling the backend. A null answer is ambiguous: either nothing
// had the focus, or the window is unknown or belongs to another thread, in which case the focus
// stays as it was.
HWND SetFocus(HWND handle)
{
    const std::shared_ptr<Queue>& queue = CurrentQueue();
    HWND previous = nullptr;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        if (handle != nullptr) {
            const Window* window = FindLocked(state, handle);
            if (window == nullptr || window->queue != queue)
                return nullptr;
        }
        previous = std::exchange(queue->focus, handle);
    }
    if (platform::ScreenBackend* backend = platform::GetScreenBackend(); backend != nullptr && handle != nullptr)
        backend->FocusChanged(handle);
    return previous;
}

HWND GetFocus()
{
    const std::shared_ptr<Queue>& queue = CurrentQueue();
    std::lock_guard lock(Global().mutex);
    return queue->focus;
}

HWND GetActiveWindow()
{
    const std::shared_ptr<Queue>& queue = CurrentQueue();
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // ForgetWindowLocked clears the queue's focus but not its active window, so the handle may
    // outlive its window and is checked here.
    return queue->active != nullptr && FindLocked(state, queue->active) != nullptr ? queue->active : nullptr;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    // No frame is subtracted: a window at {100, 50, 740, 530} has the client area {0, 0, 640,
    // 480}.
    return ReadWindow(handle, [&](const Window& window) {
        *rect = RECT{0, 0, window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
    });
}

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    if (rect == nullptr)
        return FALSE;
    return ReadWindow(handle, [&](const Window& window) { *rect = window.rect; });
}

namespace {

// Where the window's client area starts on the screen: its corner added up
// through its parents.
POINT ScreenOrigin(HWND handle)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    POINT origin{0, 0};
    // A child's rectangle is relative to its parent: a child at (10, 20) in a top-level window at
    // (100, 50) starts at (110, 70). The walk stops after the first window that is not a child, so
    // an owner's position is not added.
    for (Window* window = FindLocked(state, handle); window != nullptr; window = FindLocked(state, window->parent)) {
        origin.x += window->rect.left;
        origin.y += window->rect.top;
        if ((window->style & WS_CHILD) == 0)
            break;
    }
    return origin;
}

} // namespace

// Null stands for the screen, and an unknown window also counts as origin (0, 0). From a window at
// (110, 70) to the screen, the point (5, 5) becomes (115, 75).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    const POINT fromOrigin = from != nullptr ? ScreenOrigin(from) : POINT{0, 0};
    const POINT toOrigin = to != nullptr ? ScreenOrigin(to) : POINT{0, 0};
    const LONG dx = fromOrigin.x - toOrigin.x;
    const LONG dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Packs the shift with dx in the low word and dy in the high one. Going through WORD keeps the
    // sign bits of a negative dx out of dy's half: dx -1 with dy 0 gives 0x0000FFFF.
    return static_cast<int>(static_cast<WORD>(dx) | (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

HWND GetParent(HWND handle)
{
    HWND parent = nullptr;
    ReadWindow(handle, [&](const Window& window) { parent = window.parent; });
    return parent;
}

// Changes the link only and leaves WS_CHILD as it is, so that style still decides whether the new
// link means parent or owner.
HWND SetParent(HWND handle, HWND parent)
{
    HWND previous = nullptr;
    // Checked before the change, since IsWindow locks the mutex that the change runs under.
    if (parent != nullptr && !IsWindow(parent))
        return nullptr;
    ChangeShownWindow(handle, [&](Window& window) { previous = std::exchange(window.parent, parent); });
    return previous;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ChangeShownWindow(handle, [&](Window& window) {
        RECT& rect = window.rect;
        // The size is set first so that the move can carry it along: {0, 0, 100, 100} sized to 640
        // by 480 and moved to (10, 20) becomes {0, 0, 640, 480}, then {10, 20, 650, 500}. With
        // SWP_NOSIZE the move keeps the old size.
        if ((flags & SWP_NOSIZE) == 0) {
            rect.right = rect.left + width;
            rect.bottom = rect.top + height;
        }
        if ((flags & SWP_NOMOVE) == 0)
            rect = RECT{x, y, x + (rect.right - rect.left), y + (rect.bottom - rect.top)};
        // Only the topmost flag is recorded; any other insertAfter leaves the model unchanged.
        if ((flags & SWP_NOZORDER) == 0 && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST))
            SetFlag(window.exStyle, WS_EX_TOPMOST, insertAfter == HWND_TOPMOST);
        if ((flags & SWP_SHOWWINDOW) != 0)
            SetFlag(window.style, WS_VISIBLE, true);
        // Comes after the show flag, so hiding wins when both are given.
        if ((flags & SWP_HIDEWINDOW) != 0)
            SetFlag(window.style, WS_VISIBLE, false);
    });
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(handle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    return ChangeShownWindow(handle, [&](Window& window) { window.title = text != nullptr ? text : ""; });
}

int GetWindowTextA(HWND handle, LPSTR text, int size)
{
    if (text == nullptr || size <= 0)
        return 0;
    // Emptied first so that an unknown window yields an empty string and 0. The copy is cut to fit
    // with its NUL: "Hello" with size 4 gives "Hel" and the answer 3.
    text[0] = '\0';
    ReadWindow(handle, [&](const Window& window) { lstrcpynA(text, window.title.c_str(), size); });
    return lstrlenA(text);
}

int GetWindowTextLengthA(HWND handle)
{
    int length = 0;
    ReadWindow(handle, [&](const Window& window) { length = static_cast<int>(window.title.size()); });
    return length;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    State& state = Global();
    std::lock_guard lock(state.mutex);
    // Visits windows in creation order, so the oldest match wins. Child windows are skipped, a
    // null argument matches anything, and titles, like class names, are compared without regard to
    // case.
    for (const auto& [handle, window] : state.windows) {
        if ((window.style & WS_CHILD) != 0)
            continue;
        if (className != nullptr && lstrcmpiA(window.className.c_str(), className) != 0)
            continue;
        if (windowName != nullptr && lstrcmpiA(window.title.c_str(), windowName) != 0)
            continue;
        return handle;
    }
    return nullptr;
}

namespace platform {

void NoteWindowRect(HWND handle, const RECT& rect)
{
    // Goes through ChangeWindow, so unlike SetWindowPos it updates the model without notifying the
    // backend.
    ChangeWindow(handle, [&](Window& window) { window.rect = rect; });
}

void NoteWindowMinimized(HWND handle, bool minimized)
{
    // Touches only the minimized bit; unlike ShowWindow, it leaves the maximized and visible bits
    // as they were.
    ChangeWindow(handle, [&](Window& window) { SetFlag(window.style, WS_MINIMIZE, minimized); });
}

} // namespace platform
