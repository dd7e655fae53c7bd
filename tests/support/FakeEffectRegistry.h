// The effect registry for tests, installed for its lifetime: registration by
// the mode-5 rules, the per-layer live counts, and the registry's update,
// layer draw and clear passes.
#pragma once

#include <cstdint>

#include "render/Effect.h"
#include "render/EffectRegistry.h"
#include "render/IndexSlotPool.h"

class FakeEffectRegistry final : public EffectRegistry {
public:
    FakeEffectRegistry();
    // Clears every effect, then goes back to the stand-in.
    ~FakeEffectRegistry() override;
    FakeEffectRegistry(const FakeEffectRegistry&) = delete;
    FakeEffectRegistry& operator=(const FakeEffectRegistry&) = delete;

    // Layer 1 takes the lowest free index, other layers the most recently
    // freed one, else a new one.
    void Register(CEffect* effect, int32_t mode) override;
    void Unregister(CEffect* effect) override;
    int32_t LiveCount(int32_t layer) const override;

    // Steps each effect (0 on its first update or off the update mask) and
    // deletes those that end, unless kept.
    void UpdateAllEffects(double dt);
    // Draws the started effects of one layer that pass the draw mask, with
    // the layer's blending states and the world transform kept. The caller
    // brackets its layers with EffectCamera::Begin and End.
    void DrawEffectLayer(int32_t layer, uint32_t drawMask, bool applyLayerStates);
    // Deletes every effect and empties the registry.
    void ClearAllEffects();

    IndexSlotPool<CEffect> m_effects;
    int32_t m_layerCounts[kEffectLayerCount] = {};

private:
    void DrawLayerEffects(int32_t layer);
};
