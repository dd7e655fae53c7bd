/*
 * Queues a kind number with its position, target and values, and fires it when the effect's time
 * reaches the delay. The constructor registers the object, so the create functions report only
 * whether allocation worked and keep no pointer. Firing passes the whole effect to FireEffectKind,
 * and returning false from Update then ends it.
 */
#include "effects/DelayEffect.h"

#include <cstring>
#include <new>

#include "effects/EffectKinds.h"
#include "effects/Sound.h"

namespace {

constexpr int32_t kKindSound = 1;
constexpr int32_t kKindVoice = 2;
constexpr int32_t kVoicePercent = 100;

uint32_t FloatBits(float value)
{
    // Copying the bits lets one field carry either type: 1.0f is stored as 0x3F800000, not as 1.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

CDelayEffect* NewDelayEffect(int32_t kind, const float* position, uint32_t valueBits, double delay)
{
    return new (std::nothrow) CDelayEffect(kind, position, valueBits, delay, nullptr, 0.0);
}

} // namespace

// The coordinates are copied, so the caller's arrays need not outlive the call; position is read
// unchecked and must not be null.
CDelayEffect::CDelayEffect(int32_t kind, const float* position, uint32_t valueBits, double delay, const float* target,
                           double param2)
    : CEffect(16, 1, 1, 0.0, kRegisterMode), m_kind(kind), m_position(position[0], position[1], position[2]),
      m_value(valueBits), m_delay(delay), m_param2(param2)
{
    const float* to = target != nullptr ? target : kOrigin;
    m_target = D3DXVECTOR3(to[0], to[1], to[2]);
}

int32_t CDelayEffect::ValueAsInt() const { return static_cast<int32_t>(m_value); }

float CDelayEffect::ValueAsFloat() const
{
    float value;
    std::memcpy(&value, &m_value, sizeof(value));
    return value;
}

bool CDelayEffect::Update(double)
{
    // A delay equal to the current time already fires.
    if (m_delay > m_time)
        return true;
    FireEffectKind(*this);
    return false;
}

bool CreateDelayEffect(int32_t kind, const float* position, float value, double delay, const float* target,
                       double param2)
{
    return new (std::nothrow) CDelayEffect(kind, position, FloatBits(value), delay, target, param2) != nullptr;
}

bool CreateDelayEffectWithValue(int32_t kind, const float* position, int32_t value, double delay)
{
    return NewDelayEffect(kind, position, static_cast<uint32_t>(value), delay) != nullptr;
}

bool PlaySeDelayed(const char* name, int32_t volumePercent, double delay)
{
    if (delay == 0.0) {
        PlaySe(name, volumePercent);
        return true;
    }
    CDelayEffect* effect = NewDelayEffect(kKindSound, kOrigin, static_cast<uint32_t>(volumePercent), delay);
    if (effect == nullptr)
        return false;
    // The constructor takes no name, so it is set here, before an Update can fire the sound; the
    // string keeps its own copy.
    effect->m_name = name;
    return true;
}

bool PlayVoiceDelayed(const char* name, double delay)
{
    if (delay == 0.0) {
        PlayVoice(name);
        return true;
    }
    CDelayEffect* effect = NewDelayEffect(kKindVoice, kOrigin, kVoicePercent, delay);
    if (effect == nullptr)
        return false;
    effect->m_name = name;
    return true;
}
