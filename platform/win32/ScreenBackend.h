// The seam between the in-memory windows and whatever shows them. With no
// backend installed (tests, headless runs) windows, the pointer and the
// clipboard live in memory only and nothing is opened on the desktop.
#pragma once

#include <string>

#include "platform/win32/Types.h"

namespace platform {

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;

    // A window was shown, hidden, moved, resized, restyled or retitled.
    // Called on the window's thread with no lock held.
    virtual void WindowChanged(HWND window) = 0;
    // Called just before the window is forgotten.
    virtual void WindowDestroyed(HWND window) = 0;
    // The window's menu bar was attached, removed or redrawn.
    virtual void MenuBarChanged(HWND window) = 0;
    // The program gave the window (a top-level window or a dialog's control)
    // the keyboard.
    virtual void FocusChanged(HWND window) {}
    virtual void SetPointerVisible(bool visible) = 0;
    // Screen coordinates.
    virtual POINT PointerPosition() = 0;
    virtual void MovePointer(POINT screenPosition) = 0;
    virtual void SetClipboardText(const std::string& cp932Text) = 0;
    // A URL (mailto: too) or a folder path; false when nothing could open it.
    virtual bool OpenOnDesktop(const std::string& cp932Target) = 0;
};

// Null removes the backend.
void SetScreenBackend(ScreenBackend* backend);
ScreenBackend* GetScreenBackend();

// The backend reports what the user did to a window (moved it, minimised or
// restored it) without being told about it again.
void NoteWindowRect(HWND window, const RECT& rect);
void NoteWindowMinimized(HWND window, bool minimized);

} // namespace platform
