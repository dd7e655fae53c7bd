// The colour and alpha setters of C3DModel.
#include <algorithm>

#include "render/Colors.h"
#include "render/ProceduralModel.h"

namespace {

DWORD ClampByte(int64_t value)
{
    return static_cast<DWORD>(std::clamp<int64_t>(value, 0, 255));
}

DWORD GradientByte(float channel)
{
    if (channel >= 1.0f)
        return 255;
    // Written as a negated comparison so that a NaN channel gives 0 too, before the cast to an
    // integer below.
    if (!(channel > 0.0f))
        return 0;
    // The added half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<DWORD>(channel * 255.0f + 0.5f);
}

} // namespace

bool C3DModel::SetColor(D3DCOLOR color)
{
    m_color = color;
    return WriteVertices([color](ModelVertex& v, uint32_t, uint32_t) { v.diffuse = color; });
}

bool C3DModel::SetAlpha(int32_t alpha)
{
    const DWORD byte = ClampByte(alpha) << 24;
    m_color = byte | (m_color & 0xFFFFFF);
    // Only the top byte is replaced, so colours that differ from vertex to vertex survive an alpha
    // change.
    return WriteVertices([byte](ModelVertex& v, uint32_t, uint32_t) { v.diffuse = byte | (v.diffuse & 0xFFFFFF); });
}

bool C3DModel::SetColorGradient(const D3DXCOLOR& first, const D3DXCOLOR& last, EaseFunc ease)
{
    const auto ringColor = [&](uint32_t ring) {
        const auto k = static_cast<float>(Eased(ease, static_cast<double>(ring) / m_rings));
        const auto channel = [k](float a, float b) { return GradientByte(a + (b - a) * k); };
        return channel(first.a, last.a) << 24 | channel(first.r, last.r) << 16 | channel(first.g, last.g) << 8 |
               channel(first.b, last.b);
    };
    // With no rings the ratio would be 0 / 0, so m_color then keeps its value; otherwise it takes
    // the first ring's colour.
    if (m_rings != 0)
        m_color = ringColor(0);
    D3DCOLOR color = 0;
    return WriteVertices([&](ModelVertex& v, uint32_t i, uint32_t j) {
        // The colour is worked out at j == 0 and reused along the ring, so WriteVertices must
        // reach j == 0 before the ring's other vertices.
        if (j == 0)
            color = ringColor(i);
        v.diffuse = color;
    });
}

bool C3DModel::SetAlphaGradient(int32_t first, int32_t last, EaseFunc ease)
{
    DWORD alpha = 0;
    return WriteVertices([&](ModelVertex& v, uint32_t i, uint32_t j) {
        if (j == 0) {
            const double k = Eased(ease, static_cast<double>(i) / m_rings);
            // The eased offset is truncated, not rounded: from 0 to 255 at k = 0.5 gives 127.
            alpha = ClampByte(first + static_cast<int64_t>((last - first) * k)) << 24;
        }
        v.diffuse = alpha | (v.diffuse & 0xFFFFFF);
    });
}
