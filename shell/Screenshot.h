// Screenshots of the game picture into the "ss" folder of the documents.
#pragma once

#include <string>

#include "platform/d3d9/D3D9.h"
#include "platform/win32/Clock.h"

// Format 0x7FFFFFFF stands for the stored "CaptureFormat".
constexpr DWORD kCaptureFormatSetting = 0x7FFFFFFF;

// The file for a screenshot taken at that time: "ss\YYMMDD_hhmmss" with the
// format's extension (0 ".bmp", 1 ".jpg", 2 ".tga", 3 ".png"). When that file
// exists already, "_2", "_3", ... is added before the extension so that no
// earlier screenshot is overwritten. Empty for an unknown format.
std::string MakeScreenshotPath(const SYSTEMTIME& time, DWORD format);

// Tells the player that a screenshot was not saved (the reason is logged).
void ShowScreenshotFailure(HWND owner);

// Saves the surface (null: the current render target) to the given file, or
// to a fresh file of the "ss" folder when name is null or empty; an empty
// name buffer (MAX_PATH characters) receives the path written. A file that
// cannot be written is logged and left as it was.
bool TakeScreenshot(IDirect3DSurface9* surface, char* name, DWORD format);
