/*
 * Covers the render target with one colour each frame and ends when the effect clock reaches the
 * duration. Draw sets the blend states, asks FillColor for the colour at the present time and
 * fills with it under the factors of the chosen mode. SpawnScreenFade builds the fade and then
 * gives it its envelope.
 */
#include "effects/ScreenFade.h"

#include <new>

#include "engine/gfx/D3DApplication.h"
#include "render/StateGuards.h"

namespace efEffect {

CScreenFade::CScreenFade(double duration, D3DCOLOR color, int mode)
    : CEffect(5, 1, 1, 0.0, kRegisterMode), m_duration(duration), m_color(color), m_alpha(color >> 24), m_mode(mode)
{
}

bool CScreenFade::Update(double) { return m_duration > m_time; }

D3DCOLOR CScreenFade::FillColor() const
{
    const float start = 1.0f;
    float strength = start;
    m_alphaTrack.Evaluate(&strength, &start, m_time, m_duration);
    const uint32_t alpha = static_cast<uint32_t>(strength * m_alpha);
    // Darkening multiplies the target by one minus the source colour and ignores source alpha, so
    // the strength has to go into RGB. At strength 0.5 a colour of 0x80FF0000 gives alpha 64 and
    // red 255 * 64 / 255 = 64, which takes about a quarter off the target's red.
    if (m_mode != kFadeDarkening)
        return WithAlpha(m_color, alpha);
    const uint32_t red = (m_color >> 16 & 0xFF) * alpha / 255;
    const uint32_t green = (m_color >> 8 & 0xFF) * alpha / 255;
    const uint32_t blue = (m_color & 0xFF) * alpha / 255;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

bool CScreenFade::Draw()
{
    TextureStageGuard modulate(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    RenderStateGuard source(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    RenderStateGuard destination(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    RenderStateGuard depth(D3DRS_ZENABLE, FALSE);
    RenderStateGuard depthWrite(D3DRS_ZWRITEENABLE, FALSE);
    const D3DCOLOR color = FillColor();
    if (m_mode == kFadeAdditive) {
        RenderStateGuard addSource(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        RenderStateGuard add(D3DRS_DESTBLEND, D3DBLEND_ONE);
        D3D_ColorFill(nullptr, color);
    } else if (m_mode == kFadeDarkening) {
        RenderStateGuard zero(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        RenderStateGuard darken(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
        D3D_ColorFill(nullptr, color);
    } else {
        D3D_ColorFill(nullptr, color);
    }
    return true;
}

} // namespace efEffect

efEffect::CScreenFade* SpawnScreenFade(double duration, double in, double out, D3DCOLOR color, int mode)
{
    auto* fade = new (std::nothrow) efEffect::CScreenFade(duration, color, mode);
    if (fade != nullptr)
        fade->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {static_cast<float>(in)}, {static_cast<float>(out)}};
    return fade;
}
