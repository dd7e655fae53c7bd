/*
 * Keeps the registered effects in one slot pool and runs the update and draw passes over it.
 * Register gives an effect a slot and counts it under its layer; UpdateAllEffects steps the
 * effects and ends those whose Update returns false; DrawEffectLayer draws the started ones of one
 * layer. The step, the current layer and the draw mask travel through globals, so one pass must
 * not be nested in another of its kind.
 */
#include "effects/Registry.h"

#include "effects/CameraKeyTrack.h"
#include "effects/EffectLight.h"
#include "effects/Sound.h"
#include "engine/gfx/D3DApplication.h"
#include "render/EffectCamera.h"
#include "render/StateGuards.h"

ProgramEffectRegistry g_EffectRegistry;
int32_t g_EffectLayerCounts[kEffectLayerCount] = {};
double g_EffectDt = 0.0;
int32_t g_EffectDrawLayer = 16;

void ProgramEffectRegistry::Register(CEffect* effect, int32_t)
{
    // The flag makes a second call harmless: an effect holds one slot and is counted once.
    if (effect->m_flags & kEffectRegistered)
        return;
    effect->m_flags |= kEffectRegistered;
    // Drawing walks the slots by index, so appending makes layer 1 draw in the order of
    // registration.
    effect->m_index = effect->m_layer == 1 ? m_slots.Append(effect) : m_slots.Add(effect);
    ++g_EffectLayerCounts[effect->m_layer];
}

void ProgramEffectRegistry::Unregister(CEffect* effect)
{
    if (!(effect->m_flags & kEffectRegistered))
        return;
    effect->m_flags &= ~kEffectRegistered;
    m_slots.Free(effect->m_index);
    // Uses the layer the effect has now, so m_layer must not change while it is registered, or two
    // counts go wrong.
    --g_EffectLayerCounts[effect->m_layer];
}

int32_t ProgramEffectRegistry::LiveCount(int32_t layer) const { return g_EffectLayerCounts[layer]; }

void InstallEffectRegistry() { SetEffectRegistry(&g_EffectRegistry); }

namespace {

// Deletes an effect that has ended; one owned elsewhere only leaves the registry.
void EndEffect(CEffect* effect)
{
    if (effect->m_flags & kEffectKept)
        g_EffectRegistry.Unregister(effect);
    else
        delete effect;
}

void UpdateEffect(CEffect* effect)
{
    // With a dt of 0.016 the first update adds 0 to m_time and the second adds 0.016. An effect
    // off the mask is still called with step 0, so it can end while its time stands still.
    const bool moves = (effect->m_flags & kEffectStarted) && (effect->m_updateMask & g_EffectUpdateMask);
    const double step = moves ? g_EffectDt : 0.0;
    effect->m_time += step;
    if (effect->Update(step))
        effect->m_flags |= kEffectStarted;
    else
        EndEffect(effect);
}

void DrawLayerEffects()
{
    const IndexSlotPool<CEffect>& slots = g_EffectRegistry.m_slots;
    for (int32_t i = 0; i < slots.Count(); ++i) {
        CEffect* effect = slots[i];
        if (effect != nullptr && (effect->m_drawMask & g_EffectDrawMask) && effect->m_layer == g_EffectDrawLayer &&
            (effect->m_flags & kEffectStarted))
            effect->Draw();
    }
}

void DrawLayerWithStates(int32_t layer)
{
    switch (layer) {
    case 0: {
        // The guards hold their states until the closing brace, so the draw has to stay inside
        // this block. Alpha below 8 of 255 fails the test and leaves the pixel untouched.
        RenderStateGuard alphaRef(D3DRS_ALPHAREF, 8);
        RenderStateGuard alphaFunc(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        RenderStateGuard alphaTest(D3DRS_ALPHATESTENABLE, TRUE);
        RenderStateGuard blend(D3DRS_ALPHABLENDENABLE, TRUE);
        RenderStateGuard source(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        RenderStateGuard destination(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        DrawLayerEffects();
        break;
    }
    case 2: {
        // Doubles the product of the two colour arguments: 0.5 times 0.5 comes out as 0.5 instead
        // of 0.25.
        TextureStageGuard modulate(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
        DrawLayerEffects();
        break;
    }
    case 4: {
        RenderStateGuard specular(D3DRS_SPECULARENABLE, FALSE);
        RenderStateGuard fog(D3DRS_FOGENABLE, FALSE);
        RenderStateGuard lighting(D3DRS_LIGHTING, FALSE);
        DrawLayerEffects();
        break;
    }
    default:
        DrawLayerEffects();
    }
}

} // namespace

bool UpdateAllEffects(double dt)
{
    CameraKeyTrack& track = GetCameraKeyTrack();
    // Comes before the effects, so they update after this frame's keys have been applied.
    track.Advance(dt);
    track.Apply();
    g_EffectDt = dt;
    // Effects appended during the pass lie beyond this count and start next
    // pass; the pool's storage may move, so each slot is read afresh.
    const int32_t count = g_EffectRegistry.m_slots.Count();
    for (int32_t i = 0; i < count; ++i) {
        if (CEffect* effect = g_EffectRegistry.m_slots[i])
            UpdateEffect(effect);
    }
    if (g_EffectDt != 0.0)
        UpdateFadingSounds(g_EffectDt);
    g_EffectDt = 0.0;
    return true;
}

bool DrawEffectLayer(int32_t layer, uint32_t drawMask, bool applyLayerStates)
{
    const IndexSlotPool<CEffect>& slots = g_EffectRegistry.m_slots;
    // The range tests stand first because the layer indexes the count array next.
    if (layer < 0 || layer >= kEffectLayerCount || g_EffectLayerCounts[layer] == 0 || !slots.HasLive())
        return true;
    g_EffectCamera->Begin();
    D3DMATRIX world{};
    // Saved because an effect's Draw may set a world transform of its own.
    g_D3DApplication->GetTransform(D3DTS_WORLD, &world);
    g_EffectDrawLayer = layer;
    g_EffectDrawMask = drawMask;
    if (applyLayerStates)
        DrawLayerWithStates(layer);
    else
        DrawLayerEffects();
    g_D3DApplication->SetTransform(D3DTS_WORLD, &world);
    g_EffectCamera->End();
    return true;
}

bool BeginEffectDraw()
{
    g_EffectCamera->Begin();
    EnableCLightLights();
    return true;
}

bool EndEffectDraw()
{
    g_EffectCamera->End();
    return true;
}

void ClearAllEffects()
{
    IndexSlotPool<CEffect>& slots = g_EffectRegistry.m_slots;
    // Count is read afresh each turn, so effects appended while others end are ended too.
    for (int32_t i = 0; i < slots.Count(); ++i) {
        if (CEffect* effect = slots[i])
            EndEffect(effect);
    }
    // Emptied only after the loop, since Unregister still frees slots by index.
    slots.Clear();
    g_EffectCamera->ReleaseTextures();
    ClearFadingSounds();
    GetCameraKeyTrack().Clear();
}
