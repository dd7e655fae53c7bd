// A plain window of the calling thread, for code that needs one to own its
// timers or receive its messages. Destroyed with the object.
#pragma once

#include "platform/win32/Messages.h"

class TestWindow {
public:
    // Windows of one class name share the procedure it was first made with.
    explicit TestWindow(const char* className = "TamaroTestWindow", WNDPROC procedure = DefWindowProcA);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return m_window; }

    // Dispatches messages and due timers until done() holds or the time is
    // up; answers done()'s last value.
    template <typename Done>
    bool PumpUntil(Done done, DWORD milliseconds)
    {
        const DWORD start = NowMilliseconds();
        while (!done()) {
            if (NowMilliseconds() - start > milliseconds)
                return false;
            PumpOnce();
        }
        return true;
    }

private:
    static DWORD NowMilliseconds();
    static void PumpOnce();

    HWND m_window = nullptr;
};
