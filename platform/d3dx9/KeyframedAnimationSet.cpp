/*
 * Implements a D3DX keyframed animation set: named animations, each with scale, rotation and
 * translation keys, sampled at a given time. D3DXCreateKeyframedAnimationSet checks the arguments
 * and makes an empty set, and RegisterAnimationSRTKeys then adds the animations. To play it, a
 * caller maps a running time into the period with GetPeriodicPosition and passes the result to
 * GetSRT. Key times are in ticks while the positions are in seconds, with m_ticksPerSecond
 * converting between them. Registration admits only keys in time order, which both the search in
 * Bracket and the period rely on.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Anim.h"
#include "platform/win32/ComObject.h"

namespace {

// The three tracks have their own key times and counts, and each may be empty.
struct Animation {
    std::string name;
    std::vector<D3DXKEY_VECTOR3> scale;
    std::vector<D3DXKEY_QUATERNION> rotation;
    std::vector<D3DXKEY_VECTOR3> translation;
};

// Equal times are allowed and make a jump in the motion. The negated test also refuses a NaN time
// next to another key. With no keys the pointer is not read, so it may be null.
template <class Key>
bool Ascending(const Key* keys, UINT count)
{
    for (UINT i = 1; i < count; ++i) {
        if (!(keys[i].Time >= keys[i - 1].Time))
            return false;
    }
    return true;
}

// The key pair around `ticks` and how far between them it lies.
template <class Key>
void Bracket(const std::vector<Key>& keys, float ticks, const Key** from, const Key** to, float* t)
{
    // Finds the first key later than ticks; keys must not be empty. With keys at 0, 10 and 30,
    // ticks 15 gives the pair 10 and 30 with t = 0.25. Before the first key and from the last one
    // on, that key is held. Of several keys at exactly this time, the last one counts.
    const auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
                                        [](float time, const Key& key) { return time < key.Time; });
    if (after == keys.begin()) {
        *from = *to = &keys.front();
        *t = 0;
    } else if (after == keys.end()) {
        *from = *to = &keys.back();
        *t = 0;
    } else {
        *from = &*(after - 1);
        *to = &*after;
        const float span = (*to)->Time - (*from)->Time;
        *t = span > 0 ? (ticks - (*from)->Time) / span : 0;
    }
}

class KeyframedAnimationSet final : public ComObject<ID3DXKeyframedAnimationSet> {
public:
    KeyframedAnimationSet(const char* name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback, UINT maxAnimations,
                          const D3DXKEY_CALLBACK* keys, UINT keyCount)
        : m_name(name != nullptr ? name : ""), m_ticksPerSecond(ticksPerSecond), m_playback(playback),
          m_maxAnimations(maxAnimations), m_callbacks(keys, keys + keyCount)
    {
        // Stable, so callbacks at the same time keep the order they were given in. GetCallbackKeys
        // returns this sorted order.
        std::stable_sort(m_callbacks.begin(), m_callbacks.end(),
                         [](const D3DXKEY_CALLBACK& a, const D3DXKEY_CALLBACK& b) { return a.Time < b.Time; });
    }

    const char* GetName() override { return m_name.c_str(); }
    // In seconds: a last key at tick 9600 with 4800 ticks per second gives 2. Callback keys do not
    // lengthen it.
    double GetPeriod() override { return m_lastTick / m_ticksPerSecond; }

    double GetPeriodicPosition(double position) override
    {
        const double period = GetPeriod();
        // A set without keys has period 0, and fmod by 0 would give NaN.
        if (!(period > 0))
            return 0;
        switch (m_playback) {
        case D3DXPLAY_ONCE:
            return std::clamp(position, 0.0, period);
        case D3DXPLAY_PINGPONG: {
            // One cycle runs forth and back, so it is two periods long. With a period of 2,
            // position 3 is on the way back and gives 4 - 3 = 1.
            double t = std::fmod(position, 2 * period);
            // fmod keeps the sign of the position, so negative times are moved up by one cycle.
            if (t < 0)
                t += 2 * period;
            return t > period ? 2 * period - t : t;
        }
        default: {
            // Looping never returns the period itself from a whole multiple of it: with a period
            // of 2, position 2 gives 0, 5 gives 1 and -0.5 gives 1.5.
            double t = std::fmod(position, period);
            return t < 0 ? t + period : t;
        }
        }
    }

    UINT GetNumAnimations() override { return static_cast<UINT>(m_animations.size()); }

    // The name points into the stored animation. Registering another one may move the entries in
    // memory, so the pointer should not be kept across that.
    HRESULT GetAnimationNameByIndex(UINT index, const char** name) override
    {
        if (index >= m_animations.size() || name == nullptr)
            return D3DERR_INVALIDCALL;
        *name = m_animations[index].name.c_str();
        return D3D_OK;
    }

    HRESULT GetAnimationIndexByName(const char* name, UINT* index) override
    {
        // Registration accepts a name twice; the first animation with it is found. A null name
        // counts as not found.
        for (size_t i = 0; name != nullptr && i < m_animations.size(); ++i) {
            if (m_animations[i].name == name) {
                *index = static_cast<UINT>(i);
                return D3D_OK;
            }
        }
        return D3DERR_NOTFOUND;
    }

    // Expects a position already mapped into the period: beyond the keys the end values are held,
    // not repeated. Null outputs are skipped, and a track without keys gives its neutral value:
    // scale 1, no translation, no rotation.
    HRESULT GetSRT(double periodicPosition, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                   D3DXVECTOR3* translation) override
    {
        if (animation >= m_animations.size())
            return D3DERR_INVALIDCALL;
        const Animation& entry = m_animations[animation];
        // Key times are floats, so the position is narrowed to match: 0.5 seconds at 4800 ticks
        // per second is tick 2400.
        const float ticks = static_cast<float>(periodicPosition * m_ticksPerSecond);
        float t;
        if (scale != nullptr) {
            *scale = D3DXVECTOR3(1, 1, 1);
            const D3DXKEY_VECTOR3 *from, *to;
            if (!entry.scale.empty()) {
                Bracket(entry.scale, ticks, &from, &to, &t);
                D3DXVec3Lerp(scale, &from->Value, &to->Value, t);
            }
        }
        if (translation != nullptr) {
            *translation = D3DXVECTOR3(0, 0, 0);
            const D3DXKEY_VECTOR3 *from, *to;
            if (!entry.translation.empty()) {
                Bracket(entry.translation, ticks, &from, &to, &t);
                D3DXVec3Lerp(translation, &from->Value, &to->Value, t);
            }
        }
        if (rotation != nullptr) {
            D3DXQuaternionIdentity(rotation);
            const D3DXKEY_QUATERNION *from, *to;
            if (!entry.rotation.empty()) {
                Bracket(entry.rotation, ticks, &from, &to, &t);
                // Spherical interpolation, since blending the four components linearly would not
                // keep a unit quaternion at unit length.
                D3DXQuaternionSlerp(rotation, &from->Value, &to->Value, t);
            }
        }
        return D3D_OK;
    }

    D3DXPLAYBACK_TYPE GetPlaybackType() override { return m_playback; }
    double GetSourceTicksPerSecond() override { return m_ticksPerSecond; }

    UINT GetNumScaleKeys(UINT animation) override { return Count(animation, &Animation::scale); }
    UINT GetNumRotationKeys(UINT animation) override { return Count(animation, &Animation::rotation); }
    UINT GetNumTranslationKeys(UINT animation) override { return Count(animation, &Animation::translation); }
    HRESULT GetScaleKeys(UINT animation, D3DXKEY_VECTOR3* keys) override
    {
        return Copy(animation, &Animation::scale, keys);
    }
    HRESULT GetRotationKeys(UINT animation, D3DXKEY_QUATERNION* keys) override
    {
        return Copy(animation, &Animation::rotation, keys);
    }
    HRESULT GetTranslationKeys(UINT animation, D3DXKEY_VECTOR3* keys) override
    {
        return Copy(animation, &Animation::translation, keys);
    }

    UINT GetNumCallbackKeys() override { return static_cast<UINT>(m_callbacks.size()); }
    HRESULT GetCallbackKeys(D3DXKEY_CALLBACK* keys) override
    {
        if (keys == nullptr)
            return D3DERR_INVALIDCALL;
        // The caller's array must have room for GetNumCallbackKeys() entries.
        std::copy(m_callbacks.begin(), m_callbacks.end(), keys);
        return D3D_OK;
    }

    HRESULT RegisterAnimationSRTKeys(const char* name, UINT scaleKeys, UINT rotationKeys, UINT translationKeys,
                                     const D3DXKEY_VECTOR3* scale, const D3DXKEY_QUATERNION* rotation,
                                     const D3DXKEY_VECTOR3* translation, DWORD* index) override
    {
        // Each null test stands before the Ascending call that would read the array. All checks
        // come before the first change, so a refused call leaves the set as it was.
        if (name == nullptr || m_animations.size() >= m_maxAnimations ||
            (scaleKeys > 0 && scale == nullptr) || (rotationKeys > 0 && rotation == nullptr) ||
            (translationKeys > 0 && translation == nullptr) || !Ascending(scale, scaleKeys) ||
            !Ascending(rotation, rotationKeys) || !Ascending(translation, translationKeys))
            return D3DERR_INVALIDCALL;
        Animation entry;
        entry.name = name;
        entry.scale.assign(scale, scale + scaleKeys);
        entry.rotation.assign(rotation, rotation + rotationKeys);
        entry.translation.assign(translation, translation + translationKeys);
        // The keys are in time order, so the last one of a track is its latest. Rotation keys have
        // another type and are handled after the loop.
        for (const auto* keys : {&entry.scale, &entry.translation}) {
            if (!keys->empty())
                m_lastTick = std::max(m_lastTick, static_cast<double>(keys->back().Time));
        }
        if (!entry.rotation.empty())
            m_lastTick = std::max(m_lastTick, static_cast<double>(entry.rotation.back().Time));
        // The entry is moved from here, so its last key times have to be read before this.
        m_animations.push_back(std::move(entry));
        // Animations are only ever appended, so an index stays valid for the life of the set.
        if (index != nullptr)
            *index = static_cast<DWORD>(m_animations.size() - 1);
        return D3D_OK;
    }

private:
    // The pointer to member lets one body serve the three tracks. An unknown animation gives 0,
    // the same as an empty track.
    template <class Key>
    UINT Count(UINT animation, std::vector<Key> Animation::*keys)
    {
        return animation < m_animations.size() ? static_cast<UINT>((m_animations[animation].*keys).size()) : 0;
    }

    template <class Key>
    HRESULT Copy(UINT animation, std::vector<Key> Animation::*keys, Key* out)
    {
        if (animation >= m_animations.size() || out == nullptr)
            return D3DERR_INVALIDCALL;
        const auto& source = m_animations[animation].*keys;
        // Copies the whole track without knowing the size of the array, so the caller has to ask
        // for the key count first.
        std::copy(source.begin(), source.end(), out);
        return D3D_OK;
    }

    std::string m_name;
    double m_ticksPerSecond;
    D3DXPLAYBACK_TYPE m_playback;
    UINT m_maxAnimations;
    std::vector<D3DXKEY_CALLBACK> m_callbacks;
    std::vector<Animation> m_animations;
    // Latest key time of all animations, in ticks. Starting at 0, it keeps the period from turning
    // negative when all key times are.
    double m_lastTick = 0;
};

} // namespace

HRESULT D3DXCreateKeyframedAnimationSet(const char* name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback,
                                        UINT maxAnimations, UINT callbackKeys, const D3DXKEY_CALLBACK* keys,
                                        ID3DXKeyframedAnimationSet** set)
{
    // The negated comparison also refuses NaN. GetPeriod divides by this rate, so it must be above
    // zero. A refused call leaves *set untouched.
    if (set == nullptr || !(ticksPerSecond > 0) || (callbackKeys > 0 && keys == nullptr) ||
        playback < D3DXPLAY_LOOP || playback > D3DXPLAY_PINGPONG)
        return D3DERR_INVALIDCALL;
    *set = new KeyframedAnimationSet(name, ticksPerSecond, playback, maxAnimations, keys, callbackKeys);
    return D3D_OK;
}
