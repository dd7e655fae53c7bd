/*
 * Converts a packed ARGB colour to hue, saturation, value and opacity and back, in integers. The
 * hue circle is cut into six sectors of 60 degrees. Divisions truncate, so a round trip can shift
 * a colour slightly.
 */
#include "core/WndColor.h"

#include <algorithm>

namespace {

DWORD PackArgb(DWORD a, BYTE r, BYTE g, BYTE b)
{
    return (a << 24) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | b;
}

} // namespace

DWORD HsvToRgb(const HsvColor& hsv)
{
    const DWORD a = static_cast<BYTE>(hsv.opacity);
    const int h = hsv.hue;
    const int s = hsv.saturation;
    const BYTE v = static_cast<BYTE>(hsv.value);
    // Grey has no hue; the product copies v into three channels, 0x80 giving 0x808080.
    if (s == 0)
        return (a << 24) + v * 0x010101u;
    const int f = h % 60;
    const BYTE p = static_cast<BYTE>((255 - s) * v / 255);
    const BYTE q = static_cast<BYTE>(static_cast<BYTE>(255 - s * f / 60) * v / 255);
    // Hue 30 with saturation and value 255 gives f = 30, p = 0 and t = 255 - 127 = 128, so case 0
    // packs red 255, green 128, blue 0.
    const BYTE t = static_cast<BYTE>(static_cast<BYTE>(255 - (60 - f) * s / 60) * v / 255);
    switch (h / 60) {
    case 0: return PackArgb(a, v, t, p);
    case 1: return PackArgb(a, q, v, p);
    case 2: return PackArgb(a, p, v, t);
    case 3: return PackArgb(a, p, q, v);
    case 4: return PackArgb(a, t, p, v);
    default: return PackArgb(a, v, p, q);
    }
}

HsvColor RgbToHsv(DWORD argb)
{
    const int a = static_cast<int>(argb >> 24);
    const int r = (argb >> 16) & 0xFF;
    const int g = (argb >> 8) & 0xFF;
    const int b = argb & 0xFF;
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const int s = max == 0 ? 0 : (max - min) * 255 / max;
    // Saturation is 0 only when max equals min, so this also keeps d from being zero below.
    if (s == 0)
        return {0, 0, max, a};

    const int d = max - min;
    const int rc = (max - r) * 60 / d;
    // For red 255, green 128, blue 0 this is 127 * 60 / 255 = 29, and the hue becomes 31.
    const int gc = (max - g) * 60 / d;
    const int bc = (max - b) * 60 / d;
    int h;
    if (r == max)
        h = g == min ? 300 + bc : 60 - gc;
    else if (g == max)
        h = b == min ? 60 + rc : 180 - bc;
    else
        h = r == min ? 180 + gc : 300 - rc;
    // Pure red comes out as 360, which HsvToRgb would take for magenta.
    if (h >= 360)
        h -= 360;
    return {h, s, max, a};
}
