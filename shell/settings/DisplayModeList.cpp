/*
 * Selects and formats the screen resolutions for a list box. BuildDisplayModes filters the
 * adapter's modes and sorts what remains; DisplayModeLine turns one entry into its text. Neither
 * keeps any state, so the vector returned is the only link from a line of the list back to its
 * mode.
 */
#include "shell/settings/DisplayModeList.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "engine/gfx/D3DFormatName.h"

namespace {

int BitsOf(D3DFORMAT format)
{
    int bits = 0;
    D3D_GetFormatName(format, &bits);
    return bits;
}

const char* AspectSuffix(UINT width, UINT height)
{
    // Measures the distance from 4:3 with a tolerance of 0.01. 1280 x 720 gives 1.778 - 1.333 =
    // 0.444, wide; 1280 x 1024 gives 1.25 - 1.333 = -0.083, tall; 800 x 600 gives about 0 and no
    // suffix.
    const float aspect = static_cast<float>(width) / static_cast<float>(height) - 1.3333334f;
    if (aspect > 0.01f)
        return "（ワイド）";
    if (aspect < -0.01f)
        return "（やや縦長）";
    return "";
}

} // namespace

std::vector<DisplayModeEntry> BuildDisplayModes(const std::vector<D3DDISPLAYMODE>& adapterModes, bool windowed,
                                                D3DFORMAT backBuffer, const D3DDISPLAYMODE& desktop)
{
    std::vector<DisplayModeEntry> modes;
    for (D3DDISPLAYMODE mode : adapterModes) {
        if (windowed) {
            if (mode.Width >= desktop.Width || mode.Height >= desktop.Height)
                continue;
            // Only accepted entries are searched, so a size first met in another format does not
            // block the same size in the right one.
            const bool listed = std::any_of(modes.begin(), modes.end(), [&](const DisplayModeEntry& entry) {
                return entry.width == mode.Width && entry.height == mode.Height;
            });
            if (listed)
                continue;
            mode.RefreshRate = desktop.RefreshRate;
        }
        if (mode.Format == backBuffer && mode.Width >= 800 && mode.Height >= 600)
            modes.push_back({mode.Width, mode.Height, mode.RefreshRate, mode.Format});
    }
    // All entries share the back buffer's format, so width decides first: 800 x 600 at 60 Hz, then
    // at 75 Hz, then 1024 x 768.
    std::sort(modes.begin(), modes.end(), [](const DisplayModeEntry& a, const DisplayModeEntry& b) {
        return std::make_tuple(BitsOf(a.format), a.width, a.height, a.refreshRate) <
               std::make_tuple(BitsOf(b.format), b.width, b.height, b.refreshRate);
    });
    return modes;
}

std::string DisplayModeLine(const DisplayModeEntry& mode, bool windowed)
{
    char line[96];
    const int bits = BitsOf(mode.format);
    const char* suffix = AspectSuffix(mode.width, mode.height);
    if (windowed)
        std::snprintf(line, sizeof line, "%4u x %-4u x %-2d %s", mode.width, mode.height, bits, suffix);
    else
        std::snprintf(line, sizeof line, "%4u x %-4u x %-2d %3uHz %s", mode.width, mode.height, bits,
                      mode.refreshRate, suffix);
    return line;
}
