/*
 * Keeps effects in an index pool and runs them in passes over its slots. Registration flags an
 * effect, gives it an index and counts it in its layer; an update that returns true marks it as
 * started, which drawing requires. The layer counts let a draw of an unused layer end early, so
 * registering and unregistering must change them in pairs.
 */
#include "tests/support/FakeEffectRegistry.h"

#include "engine/gfx/D3DApplication.h"
#include "render/EffectCamera.h"
#include "render/StateGuards.h"

FakeEffectRegistry::FakeEffectRegistry() { SetEffectRegistry(this); }

FakeEffectRegistry::~FakeEffectRegistry()
{
    // Clearing comes first so that any call an effect makes to the registry while it is deleted
    // still reaches this object.
    ClearAllEffects();
    SetEffectRegistry(nullptr);
}

void FakeEffectRegistry::Register(CEffect* effect, int32_t)
{
    if (effect->m_flags & kEffectRegistered)
        return;
    effect->m_flags |= kEffectRegistered;
    effect->m_index = effect->m_layer == 1 ? m_effects.AddLowestFree(effect) : m_effects.Add(effect);
    // Unregister picks its counter by m_layer too, so the layer must not change while the effect
    // is registered.
    ++m_layerCounts[effect->m_layer];
}

void FakeEffectRegistry::Unregister(CEffect* effect)
{
    if (!(effect->m_flags & kEffectRegistered))
        return;
    effect->m_flags &= ~kEffectRegistered;
    m_effects.Free(effect->m_index);
    --m_layerCounts[effect->m_layer];
}

int32_t FakeEffectRegistry::LiveCount(int32_t layer) const { return m_layerCounts[layer]; }

void FakeEffectRegistry::UpdateAllEffects(double dt)
{
    // Read once, so an effect that gets an index at or past this count during the pass waits for
    // the next one.
    const int32_t count = m_effects.Count();
    for (int32_t i = 0; i < count; ++i) {
        CEffect* effect = m_effects[i];
        if (effect == nullptr)
            continue;
        // With dt 0.5, a new effect's first update gets 0 and leaves m_time alone. Once that
        // returns true, the next gets 0.5, provided the two masks share a bit.
        const bool moves = (effect->m_flags & kEffectStarted) && (effect->m_updateMask & g_EffectUpdateMask);
        const double step = moves ? dt : 0.0;
        effect->m_time += step;
        if (effect->Update(step)) {
            effect->m_flags |= kEffectStarted;
        } else if (effect->m_flags & kEffectKept) {
            Unregister(effect);
        } else {
            delete effect;
        }
    }
}

void FakeEffectRegistry::DrawLayerEffects(int32_t layer)
{
    for (int32_t i = 0; i < m_effects.Count(); ++i) {
        CEffect* effect = m_effects[i];
        if (effect != nullptr && effect->m_layer == layer && (effect->m_drawMask & g_EffectDrawMask) &&
            (effect->m_flags & kEffectStarted))
            effect->Draw();
    }
}

void FakeEffectRegistry::DrawEffectLayer(int32_t layer, uint32_t drawMask, bool applyLayerStates)
{
    if (m_layerCounts[layer] == 0)
        return;
    D3DMATRIX world{};
    g_D3DApplication->GetTransform(D3DTS_WORLD, &world);
    // DrawLayerEffects reads the mask from this global, so the caller's value is put back after
    // the draw.
    const uint32_t savedMask = g_EffectDrawMask;
    g_EffectDrawMask = drawMask;
    // Each branch draws before its closing brace, because the guards it declares live no longer
    // than that.
    if (applyLayerStates && layer == 0) {
        RenderStateGuard alphaRef(D3DRS_ALPHAREF, 8);
        RenderStateGuard alphaFunc(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        RenderStateGuard alphaTest(D3DRS_ALPHATESTENABLE, TRUE);
        RenderStateGuard blend(D3DRS_ALPHABLENDENABLE, TRUE);
        RenderStateGuard source(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        RenderStateGuard destination(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        DrawLayerEffects(layer);
    } else if (applyLayerStates && layer == 2) {
        TextureStageGuard modulate(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
        DrawLayerEffects(layer);
    } else if (applyLayerStates && layer == 4) {
        RenderStateGuard specular(D3DRS_SPECULARENABLE, FALSE);
        RenderStateGuard fog(D3DRS_FOGENABLE, FALSE);
        RenderStateGuard lighting(D3DRS_LIGHTING, FALSE);
        DrawLayerEffects(layer);
    } else {
        DrawLayerEffects(layer);
    }
    g_EffectDrawMask = savedMask;
    g_D3DApplication->SetTransform(D3DTS_WORLD, &world);
}

void FakeEffectRegistry::ClearAllEffects()
{
    for (int32_t i = 0; i < m_effects.Count(); ++i) {
        if (CEffect* effect = m_effects[i]) {
            if (effect->m_flags & kEffectKept)
                Unregister(effect);
            else
                delete effect;
        }
    }
    m_effects.Clear();
    g_EffectCamera->ReleaseTextures();
}
