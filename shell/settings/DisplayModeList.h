// The resolutions the launcher offers: the adapter's modes in the back
// buffer's format, at least 800 x 600; in windowed mode only sizes strictly
// smaller than the desktop, each once, at the desktop's refresh rate.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

struct DisplayModeEntry {
    UINT width;
    UINT height;
    UINT refreshRate;
    D3DFORMAT format;
};

// adapterModes: the adapter's modes of every format it lists, in its order.
// Sorted by bits per pixel, width, height, then refresh rate.
std::vector<DisplayModeEntry> BuildDisplayModes(const std::vector<D3DDISPLAYMODE>& adapterModes, bool windowed,
                                                D3DFORMAT backBuffer, const D3DDISPLAYMODE& desktop);

// One line of the list (CP932): size, bits per pixel, the rate in full
// screen only, and "（ワイド）" or "（やや縦長）" beside 4:3.
std::string DisplayModeLine(const DisplayModeEntry& mode, bool windowed);
