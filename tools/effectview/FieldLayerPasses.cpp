#include "tools/effectview/FieldLayerPasses.h"

#include "effects/Registry.h"
#include "render/StateGuards.h"

namespace {

struct LayerPass {
    int layer;
    DWORD depthTest;
    DWORD depthWrite;
    DWORD alphaTest;
    DWORD sourceBlend;
    DWORD destinationBlend;
};

// Only the opaque pass writes depth (its alpha test keeps the clear parts
// of a quad out of the depth buffer); the material passes after it blend
// over a fixed depth buffer: subtractive, then alpha, then additive. The
// screen overlays test no depth at all.
constexpr LayerPass kPasses[] = {
    {0, TRUE, TRUE, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {3, TRUE, FALSE, FALSE, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
    {1, TRUE, FALSE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {2, TRUE, FALSE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    {5, FALSE, FALSE, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
};

} // namespace

void DrawEffectLayersAsOnAFloor()
{
    for (const LayerPass& pass : kPasses) {
        RenderStateGuard depthTest(D3DRS_ZENABLE, pass.depthTest);
        RenderStateGuard depthWrite(D3DRS_ZWRITEENABLE, pass.depthWrite);
        RenderStateGuard alphaTest(D3DRS_ALPHATESTENABLE, pass.alphaTest);
        RenderStateGuard blend(D3DRS_ALPHABLENDENABLE, TRUE);
        RenderStateGuard source(D3DRS_SRCBLEND, pass.sourceBlend);
        RenderStateGuard destination(D3DRS_DESTBLEND, pass.destinationBlend);
        DrawEffectLayer(pass.layer, 0xFFFFFFFF, true);
    }
}
