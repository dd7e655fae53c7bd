// The program's effect registry: every live effect in one slot pool, updated
// once a frame and drawn layer by layer. Effects made during a pass are
// first updated with step 0 and only drawn after that update.
#pragma once

#include <cstdint>

#include "render/Effect.h"
#include "render/EffectRegistry.h"
#include "render/IndexSlotPool.h"

class ProgramEffectRegistry final : public EffectRegistry {
public:
    // Layer 1 always takes a new slot at the end; other layers the most
    // recently freed slot, else a new one.
    void Register(CEffect* effect, int32_t mode) override;
    void Unregister(CEffect* effect) override;
    int32_t LiveCount(int32_t layer) const override;

    IndexSlotPool<CEffect> m_slots;
};

extern ProgramEffectRegistry g_EffectRegistry;
extern int32_t g_EffectLayerCounts[kEffectLayerCount];
// The step of the running UpdateAllEffects; 0 outside it.
extern double g_EffectDt;
// The layer being drawn (16 at start).
extern int32_t g_EffectDrawLayer;

// Makes g_EffectRegistry the registry every effect registers with.
void InstallEffectRegistry();

// Advances and applies the camera key track, updates every effect (step 0
// for one not yet started or off the update mask) and deletes those that
// end, then advances the fading sounds when dt is not 0.
bool UpdateAllEffects(double dt);
// Draws the started effects of the layer that pass the draw mask, keeping
// the world transform; with applyLayerStates the layer's render states are
// set for the pass and restored after it. A layer with no live effect
// touches nothing.
bool DrawEffectLayer(int32_t layer, uint32_t drawMask, bool applyLayerStates);
// The effect camera for a pass, and the effect lights set on the device again.
bool BeginEffectDraw();
bool EndEffectDraw();
// Deletes every effect (kept ones are only unregistered), empties the
// registry, releases the effect camera's textures, empties the fading sounds
// and clears the camera key track.
void ClearAllEffects();
