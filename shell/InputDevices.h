// The game's input devices: opened at start-up for the main window, polled by
// the frame tick, closed at shutdown.
#pragma once

#include "platform/win32/Types.h"

// Creates the input object and opens the mouse and keyboard (non-exclusive,
// foreground) and one pad (exclusive, foreground): the one stored as
// "PadGUID" under "custom", else, unless that one is only held by another
// application, the first attached controller.
void OpenInputDevices(HINSTANCE instance, HWND window);

// Polls the devices in the mask when the input object exists.
void PollInputDevices(DWORD devices);

// Deletes the input object, if any.
void CloseInputDevices();
