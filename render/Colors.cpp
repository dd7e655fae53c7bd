#include "render/Colors.h"

namespace {

DWORD ChannelByte(float channel)
{
    const float scaled = channel * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<DWORD>(scaled);
}

} // namespace

D3DCOLOR ColorToARGB(const D3DXCOLOR& color)
{
    return (ChannelByte(color.a) << 24) | (ChannelByte(color.r) << 16) | (ChannelByte(color.g) << 8) |
           ChannelByte(color.b);
}

D3DCOLOR PremultiplyAlpha(D3DCOLOR color)
{
    const DWORD alpha = color >> 24;
    const auto scale = [alpha](DWORD channel) { return (channel & 0xFF) * alpha / 255; };
    return (alpha << 24) | (scale(color >> 16) << 16) | (scale(color >> 8) << 8) | scale(color);
}
