// The notice shown at start-up when the previous run did not end cleanly.
#pragma once

#include "platform/win32/Dialogs.h"

// Closes with 1 (continue; the unclean-end mark is cleared) or 2 (quit).
INT_PTR EmergencyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows the notice; 2 means "quit at once" (the quit button or a quit
// signal), -1 that there is no screen to show it on.
INT_PTR ShowEmergencyDialog();
