// The Direct3D device of the game window: the display settings it is made
// with, its creation at start-up and its release at shutdown.
#pragma once

#include "platform/win32/Types.h"

// The default adapter's capabilities and the stored display mode ("Fullscreen",
// forced when windowed display is impossible) into the wrapper's present
// settings, with a depth buffer. Needs the wrapper.
void LoadDisplaySettings();

// Creates the device on the window with the stored present settings, shows
// the window in the display's style and clears the picture to black. On
// failure the player is told in a message box and the answer is false.
bool CreateGameDevice(HWND window);

// Releases the device and the wrapper.
void ReleaseGameDevice();
