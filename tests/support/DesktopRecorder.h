// A screen backend without a screen that keeps what would be put on the
// clipboard and opened on the desktop, and which windows were hidden;
// nothing is really opened.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/Messages.h"
#include "platform/win32/ScreenBackend.h"

class DesktopRecorder final : public platform::ScreenBackend {
public:
    void WindowChanged(HWND window) override
    {
        if (!IsWindowVisible(window))
            hidden.push_back(window);
    }
    void WindowDestroyed(HWND) override {}
    void MenuBarChanged(HWND) override {}
    void SetPointerVisible(bool) override {}
    POINT PointerPosition() override { return {0, 0}; }
    void MovePointer(POINT) override {}
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    bool OpenOnDesktop(const std::string& target) override
    {
        opened.push_back(target);
        return true;
    }

    std::string clipboard;
    std::vector<std::string> opened;
    std::vector<HWND> hidden;
};
