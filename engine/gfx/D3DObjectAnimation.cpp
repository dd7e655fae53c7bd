// Playing a model's animation sets on two tracks, and their events.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DObject.h"
#include "engine/sound/DSSound.h"
#include "engine/sound/DirectSound.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "platform/dxerr/DxErr.h"
#include "platform/win32/Strings.h"

namespace {

// An event record is three DWORDs: time, kind and value.
constexpr size_t kEventBytes = 12;
constexpr DWORD kVolumeControl = 0x80;
// Owner flags that make an animation without events stop at its end.
constexpr DWORD kOwnerFlags = 0xF0000000;
// Compared with all four top bits of the flags, so any other value in those bits does not stop the
// animation. kEventsAssigned lies below the mask and does not disturb the test.
constexpr DWORD kStopAtEnd = 0x10000000;

// Number 7 becomes "se007", and 1234 becomes "se1234". Null means the sound could not be made; the
// event is kept and simply plays nothing.
DSSound* CreateEventSound(DWORD number)
{
    char name[16];
    std::snprintf(name, sizeof(name), "se%03u", static_cast<unsigned>(number));
    DSSound* sound = nullptr;
    const char* path = MakeDataPath(kAssetSound, name);
    if (path == nullptr || FAILED(CreateWaveBuffer(path, &sound, kVolumeControl, 0, 1.0f)))
        return nullptr;
    return sound;
}

// A copy of an animation set with the given playback type and callback keys.
HRESULT RebuildSet(ID3DXKeyframedAnimationSet* old, D3DXPLAYBACK_TYPE playback,
                   const std::vector<D3DXKEY_CALLBACK>& keys, ID3DXKeyframedAnimationSet** out)
{
    // Callback keys are handed over only at creation, which is why a set has to be rebuilt to gain
    // events. The caller releases *out, also when copying the keys fails halfway.
    const UINT animations = old->GetNumAnimations();
    HRESULT result = D3DXCreateKeyframedAnimationSet(old->GetName(), old->GetSourceTicksPerSecond(), playback,
                                                     animations, static_cast<UINT>(keys.size()), keys.data(), out);
    std::vector<D3DXKEY_VECTOR3> scale, translation;
    std::vector<D3DXKEY_QUATERNION> rotation;
    for (UINT a = 0; SUCCEEDED(result) && a < animations; ++a) {
        const char* name = nullptr;
        old->GetAnimationNameByIndex(a, &name);
        // The three buffers are reused for each animation and must be resized to its key counts
        // before the keys are read into them.
        scale.resize(old->GetNumScaleKeys(a));
        rotation.resize(old->GetNumRotationKeys(a));
        translation.resize(old->GetNumTranslationKeys(a));
        old->GetScaleKeys(a, scale.data());
        old->GetRotationKeys(a, rotation.data());
        old->GetTranslationKeys(a, translation.data());
        result = (*out)->RegisterAnimationSRTKeys(name, static_cast<UINT>(scale.size()),
                                                  static_cast<UINT>(rotation.size()),
                                                  static_cast<UINT>(translation.size()), scale.data(),
                                                  rotation.data(), translation.data(), nullptr);
    }
    return result;
}

} // namespace

// The controller calls this during AdvanceTime; the owner's state decides what becomes of the key.
HRESULT D3DObjectHandler::HandleCallback(UINT track, void* callbackData)
{
    return m_owner->HandleCallback(track, callbackData);
}

// The block is a header of two DWORDs, playback type and event count, followed by 12-byte records.
// The data is copied with memcpy, so it needs no alignment.
void D3DObject::AddEvents(const char* setName, const void* block, size_t size)
{
    DWORD header[2];
    if (size < sizeof(header))
        return;
    std::memcpy(header, block, sizeof(header));
    // Dividing the room left avoids the overflow that multiplying a huge count could cause. A
    // block of 32 bytes has room for (32 - 8) / 12 = 2 events; a count of 3 rejects the whole
    // block.
    if (header[1] > (size - sizeof(header)) / kEventBytes) {
        LogPrintf("%s: the events of %s run past their data", path != nullptr ? path : "(no path)", setName);
        return;
    }
    if (eventMap == nullptr)
        eventMap = new std::map<std::string, EventBlock>;
    // The first block for a set name wins. Leaving here also avoids creating sounds for a
    // duplicate.
    if (eventMap->count(setName) > 0)
        return;
    EventBlock copy;
    copy.playback = header[0];
    const auto* bytes = static_cast<const uint8_t*>(block) + sizeof(header);
    for (DWORD i = 0; i < header[1]; ++i) {
        DWORD fields[3];
        std::memcpy(fields, bytes + i * kEventBytes, sizeof(fields));
        AnimationEvent event{fields[0], {fields[1], reinterpret_cast<void*>(static_cast<uintptr_t>(fields[2]))}};
        // For a sound event the file's number is replaced by the sound itself, whose reference
        // belongs to the event map from then on.
        if (event.pair.kind == kSoundEvent)
            event.pair.value = CreateEventSound(fields[2]);
        copy.events.push_back(event);
    }
    eventMap->emplace(setName, std::move(copy));
}

// Each set is replaced by a copy carrying its events as callback keys. All copies are built before
// the controller is touched, so a failure while building leaves its sets as they were.
HRESULT D3DObject::AssignEvent()
{
    if (controller == nullptr)
        return LogFailure("D3DObject::AssignEvent", E_FAIL);
    const UINT count = controller->GetNumAnimationSets();
    std::vector<ID3DXKeyframedAnimationSet*> oldSets(count, nullptr), newSets(count, nullptr);
    HRESULT result = S_OK;
    for (UINT i = 0; SUCCEEDED(result) && i < count; ++i) {
        result = controller->GetAnimationSet(i, &oldSets[i]);
        if (FAILED(result))
            break;
        ID3DXKeyframedAnimationSet* old = oldSets[i];
        auto playback = old->GetPlaybackType();
        const double ticks = old->GetSourceTicksPerSecond();
        const double periodTicks = old->GetPeriod() * ticks;
        std::vector<D3DXKEY_CALLBACK> keys;
        if (eventMap != nullptr) {
            const auto found = eventMap->find(old->GetName());
            if (found != eventMap->end()) {
                playback = static_cast<D3DXPLAYBACK_TYPE>(found->second.playback);
                // The keys hold the address of each event's pair inside the map. The event vectors
                // must not grow or be erased while the sets are in use, or the callbacks would
                // receive dangling pointers.
                for (AnimationEvent& event : found->second.events)
                    keys.push_back({static_cast<float>(event.time), &event.pair});
            }
        }
        // Every set gets an extra key with null data one step before its end, which HandleCallback
        // takes as the end mark. With 4800 ticks a second and a period of 2 s it stands at 9600 -
        // 160 = 9440. A set shorter than one step gets it at 0.
        keys.push_back({static_cast<float>(std::max(0.0, periodTicks - ticks * kStep)), nullptr});
        result = RebuildSet(old, playback, keys, &newSets[i]);
    }
    for (UINT i = 0; SUCCEEDED(result) && i < count; ++i) {
        // The old set leaves first, since a controller has a fixed limit of registered sets and
        // the copy may need that place.
        controller->UnregisterAnimationSet(oldSets[i]);
        result = controller->RegisterAnimationSet(newSets[i]);
    }
    // The controller keeps its own references to registered sets. These are the ones taken or
    // created above, and they are dropped on success and failure alike.
    for (UINT i = 0; i < count; ++i) {
        if (oldSets[i] != nullptr)
            oldSets[i]->Release();
        if (newSets[i] != nullptr)
            newSets[i]->Release();
    }
    if (FAILED(result))
        return LogFailure("D3DObject::AssignEvent", result);
    flags |= kEventsAssigned | kAnimationChanged;
    time = 0;
    controller->ResetTime();
    if (handler == nullptr)
        handler = new D3DObjectHandler(this);
    // Replacing the sets may have changed their order, so the names are read again to match the
    // indices.
    ReadSetNames();
    return S_OK;
}

// The two tracks take turns: the new set goes onto the one not in use, and the old track is either
// stopped at once or faded out over the given seconds. The object's own fields change only after
// the controller calls have succeeded, apart from the period.
HRESULT D3DObject::SetAnimation(int index, double fade)
{
    if (controller == nullptr)
        return LogSetAnimationFailure(E_FAIL, std::to_string(index));
    const double now = controller->GetTime();
    ID3DXKeyframedAnimationSet* set = nullptr;
    HRESULT result = index >= 0 ? controller->GetAnimationSet(static_cast<UINT>(index), &set) : E_FAIL;
    const int oldTrack = currentTrack;
    const int newTrack = currentTrack ^ 1;
    if (SUCCEEDED(result)) {
        controller->SetTrackAnimationSet(newTrack, set);
        period = set->GetPeriod();
        set->Release();
        // Events left from an earlier fade must go first. Otherwise a pending "disable" could
        // switch off the track that is now being started.
        controller->UnkeyAllTrackEvents(oldTrack);
        controller->UnkeyAllTrackEvents(newTrack);
        if (fade == 0) {
            controller->SetTrackEnable(oldTrack, FALSE);
            controller->SetTrackSpeed(oldTrack, 0);
            controller->SetTrackWeight(oldTrack, 0);
            controller->SetTrackEnable(newTrack, TRUE);
            controller->SetTrackPosition(newTrack, 0);
            controller->SetTrackSpeed(newTrack, 1);
            controller->SetTrackWeight(newTrack, 1);
        } else {
            controller->SetTrackEnable(newTrack, TRUE);
            controller->SetTrackPosition(newTrack, 0);
            // The old track sinks to speed and weight 0 while the new one rises to 1, and the old
            // is disabled when the fade ends. A key call returns 0 when it fails, and the && chain
            // stops at the first such failure.
            const bool keyed = controller->KeyTrackEnable(oldTrack, FALSE, now + fade) != 0 &&
                               controller->KeyTrackSpeed(oldTrack, 0, now, fade, D3DXTRANSITION_LINEAR) != 0 &&
                               controller->KeyTrackWeight(oldTrack, 0, now, fade, D3DXTRANSITION_LINEAR) != 0 &&
                               controller->KeyTrackSpeed(newTrack, 1, now, fade, D3DXTRANSITION_LINEAR) != 0 &&
                               controller->KeyTrackWeight(newTrack, 1, now, fade, D3DXTRANSITION_LINEAR) != 0;
            result = keyed ? S_OK : E_FAIL;
        }
    }
    if (FAILED(result))
        return LogSetAnimationFailure(result, std::to_string(index));
    animationIndex = index;
    time = 0;
    // The old track is marked inactive at once, even during a fade, so its remaining events are
    // ignored while its pose still blends in.
    trackActive[oldTrack] = 0;
    trackActive[newTrack] = 1;
    flags |= kAnimationChanged;
    currentTrack = newTrack;
    return S_OK;
}

// Returns the result unchanged so that callers can log and return in one statement. The text names
// the set by index or by name, whichever the caller had.
HRESULT D3DObject::LogSetAnimationFailure(HRESULT result, const std::string& which)
{
    LogPrintf("D3DObject::SetAnimation: %s \"%s:%s\"", DXGetErrorString(result), name != nullptr ? name : "(no name)",
              which.c_str());
    return result;
}

// A null name selects set 0.
HRESULT D3DObject::SetAnimationByName(const char* setName, double fade)
{
    if (setName == nullptr)
        return SetAnimation(0, fade);
    const int index = FindAnimationSet(setName);
    if (index < 0)
        return LogSetAnimationFailure(E_FAIL, setName);
    return SetAnimation(index, fade);
}

// Letter case is ignored and the first match wins. The answer is -1 for a null name, for an object
// without set names and when nothing matches.
int D3DObject::FindAnimationSet(const char* setName) const
{
    for (UINT i = 0; setNames != nullptr && setName != nullptr && i < setCount; ++i) {
        if (setNames[i] != nullptr && lstrcmpiA(setNames[i], setName) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Only the current track is disabled. animationIndex and the period stay, so the object still
// knows which animation it showed last.
HRESULT D3DObject::ResetAnimation()
{
    const HRESULT result = controller != nullptr ? controller->SetTrackEnable(currentTrack, FALSE) : E_FAIL;
    trackActive[currentTrack] = 0;
    return FAILED(result) ? LogFailure("D3DObject::ResetAnimation", result) : result;
}

double D3DObject::GetAnimationTime() const
{
    // The clock runs on through the loops and is wrapped only here: 5 s into a 2 s animation gives
    // 1 s. Without an animation or a positive period it is returned as it is, which keeps fmod
    // from dividing by zero.
    return animationIndex < 0 || !(period > 0) ? time : std::fmod(time, period);
}

bool D3DObject::HoldsLastPose() const
{
    // Without an event map the owner's flags decide. With one, the playback type of the current
    // set's block decides alone, and a set without a block does not hold.
    if (eventMap == nullptr)
        return (flags & kOwnerFlags) == kStopAtEnd;
    if (animationIndex < 0 || static_cast<UINT>(animationIndex) >= setCount)
        return false;
    const auto found = eventMap->find(setNames[animationIndex]);
    return found != eventMap->end() && found->second.playback == D3DXPLAY_ONCE;
}

HRESULT D3DObject::HandleCallback(UINT track, void* data)
{
    // Keys from a track no longer active are dropped here, so an animation being faded out neither
    // plays sounds nor calls the owner.
    if (track > 1 || trackActive[track] == 0)
        return S_OK;
    // Null data is the end mark placed by AssignEvent one step early. The track is moved to the
    // full period so that the last pose is exact.
    if (data == nullptr && HoldsLastPose()) {
        controller->SetTrackEnable(currentTrack, TRUE);
        controller->SetTrackPosition(currentTrack, period);
        controller->SetTrackSpeed(currentTrack, 1);
        controller->SetTrackWeight(currentTrack, 1);
        // Writes the pose at the end before the track stops.
        controller->AdvanceTime(0, nullptr);
        ResetAnimation();
    }
    if (static_cast<int>(track) != currentTrack)
        trackActive[track] = 0;
    const auto* event = static_cast<const EventPair*>(data);
    // Sound events are handled here and do not reach the owner's callback, even when their sound
    // could not be created.
    if (event != nullptr && event->kind == kSoundEvent) {
        if (event->value != nullptr)
            static_cast<DSSound*>(event->value)->Play(0);
        return S_OK;
    }
    // All other events go to the owner, and so does the end mark, with null data. The set name is
    // null when no valid animation is chosen.
    if (eventCallback != nullptr) {
        const char* setName = animationIndex >= 0 && static_cast<UINT>(animationIndex) < setCount
                                  ? setNames[animationIndex]
                                  : nullptr;
        eventCallback(this, setName, data, userData);
    }
    return S_OK;
}
