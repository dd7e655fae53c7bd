// The program's effect registry installed for one test or tool run: every
// effect is cleared at the end and the stand-in comes back.
#pragma once

#include <cstdint>

#include "effects/Registry.h"

class EffectRegistryScope {
public:
    EffectRegistryScope() { InstallEffectRegistry(); }
    ~EffectRegistryScope()
    {
        ::ClearAllEffects();
        SetEffectRegistry(nullptr);
    }
    EffectRegistryScope(const EffectRegistryScope&) = delete;
    EffectRegistryScope& operator=(const EffectRegistryScope&) = delete;

    void UpdateAllEffects(double dt) { ::UpdateAllEffects(dt); }
    void DrawEffectLayer(int32_t layer, uint32_t drawMask, bool applyLayerStates)
    {
        ::DrawEffectLayer(layer, drawMask, applyLayerStates);
    }
    void ClearAllEffects() { ::ClearAllEffects(); }
    int32_t LiveCount(int32_t layer) const { return g_EffectRegistry.LiveCount(layer); }
};
