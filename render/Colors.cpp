/*
 * Converts between float colours and packed ARGB words, with UnitToByte narrowing each channel for
 * ColorToARGB.
 */
#include "render/Colors.h"

DWORD UnitToByte(float value)
{
    const float scaled = value * 255.0f;
    // The test is negated because a NaN fails the comparison too and so returns here, before the
    // cast.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<DWORD>(scaled);
}

D3DCOLOR ColorToARGB(const D3DXCOLOR& color)
{
    return (UnitToByte(color.a) << 24) | (UnitToByte(color.r) << 16) | (UnitToByte(color.g) << 8) |
           UnitToByte(color.b);
}

D3DCOLOR PremultiplyAlpha(D3DCOLOR color)
{
    const DWORD alpha = color >> 24;
    // The mask drops the higher channels left by the shift; channel 200 with alpha 128 gives 25600
    // / 255 = 100.
    const auto scale = [alpha](DWORD channel) { return (channel & 0xFF) * alpha / 255; };
    return (alpha << 24) | (scale(color >> 16) << 16) | (scale(color >> 8) << 8) | scale(color);
}

void UnpackColor(D3DCOLOR color, float* rgba)
{
    constexpr float kByteUnit = 0.003921569f;
    rgba[0] = ((color >> 16) & 0xFF) * kByteUnit;
    rgba[1] = ((color >> 8) & 0xFF) * kByteUnit;
    rgba[2] = (color & 0xFF) * kByteUnit;
    rgba[3] = (color >> 24) * kByteUnit;
}
