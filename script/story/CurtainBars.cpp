/*
 * Turns the curtain clock into two black bars over the margins and fills them on the screen.
 * ComputeCurtain only calculates; DrawCurtainBars draws its result and leaves the device alone
 * when there are no bars.
 */
#include "script/story/CurtainBars.h"

#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"

Curtain ComputeCurtain(double t, bool closing, const RECT& area, int screenWidth, int screenHeight)
{
    Curtain curtain;
    if (t == 0.0 && !closing)
        return curtain;
    // f is how far the curtain is shut. e runs twice as fast, so the bars reach the game area
    // halfway while the alpha keeps rising: closing with t = 0.25 gives f = 0.5, e = 1 and alpha
    // 127.
    const double f = std::clamp(closing ? 1.0 - 2.0 * t : 2.0 * t, 0.0, 1.0);
    const double e = std::min(1.0, 2.0 * f);
    curtain.color = static_cast<D3DCOLOR>(static_cast<int>(f * 255)) << 24;
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    if (area.left > 0) {
        curtain.bars[0] = {{0.0f, 0.0f, static_cast<float>(e * area.left), h}};
        curtain.bars[1] = {{static_cast<float>(w - e * (w - area.right)), 0.0f, w, h}};
        curtain.count = 2;
    } else if (area.top > 0) {
        curtain.bars[0] = {{0.0f, 0.0f, w, static_cast<float>(e * area.top)}};
        curtain.bars[1] = {{0.0f, static_cast<float>(h - e * (h - area.bottom)), w, h}};
        curtain.count = 2;
    }
    return curtain;
}

void DrawCurtainBars(double t, bool closing, const RECT& area, int screenWidth, int screenHeight)
{
    const Curtain curtain = ComputeCurtain(t, closing, area, screenWidth, screenHeight);
    if (curtain.count == 0)
        return;
    D3D_SetTexture(g_D3DApplication, 0, nullptr);
    for (int i = 0; i < curtain.count; ++i)
        D3D_ColorFill(curtain.bars[i].rect, curtain.color);
}
