// Icons: our own pictures registered as resources by number, loaded into
// handles that the owner destroys.
#pragma once

#include <cstdint>

#include "platform/win32/Types.h"

constexpr UINT LR_DEFAULTCOLOR = 0x0000;

// A square-or-not picture of width × height pixels, rows from the top, each
// pixel 0xAARRGGBB.
struct IconResource {
    int width;
    int height;
    const uint32_t* pixels;
};

// Registered once at start-up by the code that owns it; the pixels must
// outlive the program.
void RegisterIconResource(WORD id, const IconResource& icon);

// Only IMAGE_ICON (see Dialogs.h) is known. The size is the resource's own
// whatever cx and cy ask for. Null for an unknown name or type.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
// False for a handle that is not a live icon.
BOOL DestroyIcon(HICON icon);

namespace platform {

// The icon's picture; false for a handle that is not a live icon.
bool GetIconPicture(HICON icon, IconResource* picture);

} // namespace platform
