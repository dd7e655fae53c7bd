#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/Messages.h"
#include "shell/ApplicationCommands.h"
#include "shell/MainWindow.h"
#include "tests/support/platform/TestWindow.h"

namespace {

std::vector<UINT> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE || message == WM_DESTROY) {
        g_received.push_back(message);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Quitting reaches the main window before the command returns: a destroy
// or the close the window's own button would send.
TEST(ApplicationCommands, QuitSendsDestroyOrCloseToTheMainWindow)
{
    TestWindow window("TamaroQuitTestWindow", RecordingProc);
    g_MainWindow = window.Handle();
    g_received.clear();
    _QuitGame(true);
    EXPECT_EQ(g_received, std::vector<UINT>{WM_DESTROY});
    _QuitGame(false);
    EXPECT_EQ(g_received, (std::vector<UINT>{WM_DESTROY, WM_CLOSE}));
    g_MainWindow = nullptr;
}

} // namespace
