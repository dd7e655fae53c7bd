// The base of every timed controller of something on screen. Effects live
// in the effect registry (installed by the effects library above), which
// advances their time, updates them, draws them layer by layer and deletes
// them when they end.
#pragma once

#include <cstdint>

// Bits of CEffect::m_flags (and of CBillboard's, which mean the same).
constexpr uint32_t kEffectRegistered = 1; // in the registry (a billboard: held by its layer's batcher)
constexpr uint32_t kEffectStarted = 2;    // updated at least once
constexpr uint32_t kEffectKept = 4;       // owned elsewhere: unregistered at its end, never deleted

constexpr int32_t kEffectLayerCount = 17;
// The register mode of every registering class.
constexpr int32_t kRegisterMode = 5;

// The masks of the current pass; an effect takes part when its own mask
// shares a bit. All bits set at start.
extern uint32_t g_EffectUpdateMask;
extern uint32_t g_EffectDrawMask;

class CEffect {
public:
    // A non-zero register mode registers the effect at once.
    CEffect(int32_t layer, uint32_t updateMask, uint32_t drawMask, double time, int32_t registerMode);
    // Unregisters the effect.
    virtual ~CEffect();
    CEffect(const CEffect&) = delete;
    CEffect& operator=(const CEffect&) = delete;

    virtual void SetPosition(const float* position) {}
    virtual void SetSize(float size) {}
    virtual void SetColor(uint32_t color) {}
    virtual void SetAlpha(uint32_t alpha) {}
    // False: the effect has ended.
    virtual bool Update(double step) = 0;
    virtual bool Draw() { return true; }
    virtual bool Check() { return true; }

    int32_t m_index = -1;
    int32_t m_layer;
    uint32_t m_flags = 0;
    uint32_t m_updateMask;
    uint32_t m_drawMask;
    double m_time; // seconds, advanced by the registry
};
