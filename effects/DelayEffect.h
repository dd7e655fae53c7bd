// Delayed effects: one effect kind (a sound, a voice, a popup or a battle
// effect) fired once its delay has run out, so that an action queues all
// of its consequences at once, timed against its animation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3dx9/D3DX9Math.h"
#include "render/Effect.h"

class CDelayEffect : public CEffect {
public:
    // Registered at once on layer 16.
    CDelayEffect(int32_t kind, const float* position, uint32_t valueBits, double delay, const float* target,
                 double param2);

    // Waits while the delay is ahead, then fires the kind and ends.
    bool Update(double step) override;

    int32_t ValueAsInt() const;
    float ValueAsFloat() const;

    int32_t m_kind;
    D3DXVECTOR3 m_position;
    std::string m_name; // the sound or voice of kinds 1 and 2
    uint32_t m_value;   // an int or a float, by kind
    double m_delay;
    D3DXVECTOR3 m_target;
    double m_param2;
};

// False only when the effect cannot be allocated. A null target is (0, 0, 0).
bool CreateDelayEffect(int32_t kind, const float* position, float value, double delay, const float* target,
                       double param2);
bool CreateDelayEffectWithValue(int32_t kind, const float* position, int32_t value, double delay);
// With delay exactly 0 the sound or voice plays at once and nothing is queued.
bool PlaySeDelayed(const char* name, int32_t volumePercent, double delay);
bool PlayVoiceDelayed(const char* name, double delay);
