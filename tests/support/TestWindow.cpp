#include "tests/support/TestWindow.h"

#include "platform/win32/Clock.h"
#include "platform/win32/Sync.h"

namespace {

constexpr char kClassName[] = "TamaroTestWindow";

} // namespace

TestWindow::TestWindow()
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = kClassName;
    RegisterClassExA(&windowClass); // stays registered for the next window
    m_window = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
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
