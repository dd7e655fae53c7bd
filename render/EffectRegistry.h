// What effects need of the effect registry, which the effects library above
// implements and installs at start-up. Until then a stand-in registers
// nothing and says so once in the log.
#pragma once

#include <cstdint>

class CEffect;

class EffectRegistry {
public:
    virtual ~EffectRegistry() = default;

    // Gives the effect a slot by the mode's rule, sets its index and
    // registered flag, and counts it in its layer.
    virtual void Register(CEffect* effect, int32_t mode) = 0;
    // Frees the effect's slot and lowers its layer's count; nothing when it
    // is not registered.
    virtual void Unregister(CEffect* effect) = 0;
    // Registered effects of a layer (0 to 16).
    virtual int32_t LiveCount(int32_t layer) const = 0;
};

EffectRegistry& GetEffectRegistry();
// Null goes back to the stand-in.
void SetEffectRegistry(EffectRegistry* registry);
