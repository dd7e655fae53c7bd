#include "shell/MainWindow.h"

#include "engine/DSMovie9.h"
#include "engine/GuiWindow.h"
#include "engine/Registry.h"
#include "engine/Version.h"
#include "platform/win32/Messages.h"

HWND g_MainWindow = nullptr;

namespace {

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The toolkit follows the pointer and closes its windows with ours; it
    // never consumes a message.
    GuiHandleWindowMessage(window, message, wParam, lParam);
    switch (message) {
    case WM_MOVIE_EVENT:
        DispatchMovieEvent(window);
        return 0;
    case WM_DESTROY:
        // Closing the window while the game runs ends the message loop;
        // shutdown destroys it after clearing g_MainWindow.
        if (window == g_MainWindow) {
            g_MainWindow = nullptr;
            PostQuitMessage(0);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

HWND CreateMainWindow(HINSTANCE instance)
{
    if (FindWindowA(kProductKey, GetFileDescription()) != nullptr)
        return nullptr;
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kProductKey;
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, kProductKey, GetFileDescription(), WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                           nullptr, instance, nullptr);
}
