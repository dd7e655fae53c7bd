// The frame-rate line in the top-left corner of the game picture.
#pragma once

#include <string>

// "FPS=..." with the display mode and the back-buffer and depth formats.
std::string FormatFpsText(int frames, double period);

// Draws the line while g_ShowFps is on.
void DrawFpsOverlay(int frames, double period);
void ReleaseFpsFonts();
