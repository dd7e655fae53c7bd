#include "tests/support/platform/TestWindow.h"

#include "platform/win32/Clock.h"
#include "platform/win32/Sync.h"

TestWindow::TestWindow(const char* className, WNDPROC procedure)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClassExA(&windowClass); // stays registered for the next window
    m_window = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

TestWindow::~TestWindow() { DestroyWindow(m_window); }

DWORD TestWindow::NowMilliseconds() { return timeGetTime(); }

void TestWindow::PumpOnce()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    Sleep(2);
}
