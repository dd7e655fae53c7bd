// The frame images shared by all windows (0 background, 1 left and right
// edges, 2 top and bottom edges, 3 corners, 4 scroll bar, thumb and arrows)
// and the border metrics of "frame.dat".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/Types.h"

class D3DTexture;

struct GuiFrameMetrics {
    int32_t sideWidth;   // 0: half the width of image 1
    int32_t topHeight;   // 0: half the height of image 2
    int32_t insetLeft;   // the background's insets from the outer rectangle
    int32_t insetTop;
    int32_t insetRight;
    int32_t insetBottom;
    int32_t scrollBarX;  // scroll bar offset
    int32_t scrollBarY;
    int32_t upArrowX;
    int32_t upArrowY;
    int32_t downArrowX;
    int32_t downArrowY;
};

constexpr size_t kGuiFrameMetricsSize = 48;

extern GuiFrameMetrics g_GuiFrameMetrics;
extern D3DTexture* g_GuiFrameImages[5];

// "frame.png" with index 2 gives "frame2.png"; a file name without an
// extension gets the index at its end.
std::string NumberedImagePath(const char* path, int index);

// Exactly 48 bytes of 12 little-endian int32; false (and zero metrics) for
// any other length.
bool ParseGuiFrameMetrics(const void* data, size_t size, GuiFrameMetrics* out);

// Reads "frame.dat" into g_GuiFrameMetrics; a missing file or one of
// another length leaves them zero.
void LoadGuiFrameMetrics();
// LoadGuiFrameMetrics at the first call of the process; later calls do nothing.
void LoadGuiFrameMetricsOnce();

// Replaces the five images with "NAME0.EXT".."NAME4.EXT" of the path, each
// only when it exists; a null path only releases them.
void LoadFrameImageSet(const char* path, D3DTexture* (&images)[5]);

// The shared images. Returns 1.
int LoadGuiFrameImages(const char* path);
void ReleaseGuiFrameImages();

// A picture by game path as the toolkit draws it; null when it cannot be
// loaded (logged by the texture loader).
D3DTexture* LoadGuiPicture(const char* path);

// One more reference on the picture, which is returned.
D3DTexture* ShareGuiPicture(D3DTexture* picture);

// The picture's size in pixels; 0 x 0 for none.
SIZE GetGuiImageSize(const D3DTexture* image);
