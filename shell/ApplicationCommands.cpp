/*
 * Passes quit requests to the main window as synchronous messages and screen switches to
 * ToggleFullscreen.
 */
#include "shell/ApplicationCommands.h"

#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"

void _QuitGame(bool destroy) { SendMessageA(g_MainWindow, destroy ? WM_DESTROY : WM_CLOSE, 0, 0); }

void _ChangeScreen() { ToggleFullscreen(); }
