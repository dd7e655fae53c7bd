/*
 * Plays keyframed animation sets on a fixed number of tracks and blends them into matrices the
 * application registered by name. AdvanceTime drives it: the clock moves, due events change track
 * settings, enabled tracks move on and fire their callback keys, and the blended poses are written
 * out. Each track caches which animation of its set feeds which output, and that table must be
 * rebuilt when the set or the list of outputs changes. The controller holds one reference for each
 * registered set and another for each track playing it.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Anim.h"
#include "platform/win32/ComObject.h"

namespace {

// More whole periods than this in one step fire the callback keys of the
// last ones only.
constexpr double kMaxCallbackCycles = 64;

struct Output {
    std::string name;
    // Belongs to the caller and is written through at each step, so it must outlive its
    // registration here.
    D3DXMATRIX* matrix;
};

struct Track {
    ID3DXKeyframedAnimationSet* set = nullptr;
    // A new track is disabled, with weight and speed 1 and position 0.
    D3DXTRACK_DESC desc{D3DXPRIORITY_LOW, 1.0f, 1.0f, 0.0, FALSE};
    // The set's animation index for each output, -1 where it has none.
    std::vector<int> animationOfOutput;
};

enum class EventKind { Enable, Speed, Weight };

struct TrackEvent {
    D3DXEVENTHANDLE handle;
    UINT track;
    EventKind kind;
    // In seconds of the controller's clock, not of the track's position.
    double start;
    double duration;
    float target;
    bool started = false;
    // The value found when the event first applies, from which the transition runs.
    float from = 0;
};

// The blended pose of one output while tracks are summed into it.
struct Blend {
    // Sum of the weights blended in so far; 0 means that no track has touched this output.
    float weight = 0;
    D3DXVECTOR3 scale{0, 0, 0};
    D3DXVECTOR3 translation{0, 0, 0};
    D3DXQUATERNION rotation{0, 0, 0, 1};
};

class AnimationController final : public ComObject<ID3DXAnimationController> {
public:
    AnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents)
        : m_maxOutputs(maxOutputs), m_maxSets(maxSets), m_maxEvents(maxEvents), m_tracks(maxTracks)
    {
    }

    ~AnimationController() override
    {
        // Clearing a track gives back its own reference to the set; the references from
        // registration follow below.
        for (Track& track : m_tracks)
            SetTrackAnimationSet(static_cast<UINT>(&track - m_tracks.data()), nullptr);
        for (ID3DXKeyframedAnimationSet* set : m_sets)
            set->Release();
    }

    UINT GetMaxNumAnimationOutputs() override { return m_maxOutputs; }
    UINT GetMaxNumAnimationSets() override { return m_maxSets; }
    UINT GetMaxNumTracks() override { return static_cast<UINT>(m_tracks.size()); }
    UINT GetMaxNumEvents() override { return m_maxEvents; }

    HRESULT RegisterAnimationOutput(const char* name, D3DXMATRIX* matrix) override
    {
        if (name == nullptr || matrix == nullptr)
            return D3DERR_INVALIDCALL;
        for (Output& output : m_outputs) {
            if (output.name == name) {
                // Only the target changes. The output keeps its index, so the tracks' tables stay
                // valid.
                output.matrix = matrix;
                return D3D_OK;
            }
        }
        if (m_outputs.size() >= m_maxOutputs)
            return D3DERR_INVALIDCALL;
        m_outputs.push_back({name, matrix});
        // The tables must have one entry per output, since WriteOutputs indexes them without a
        // check.
        for (Track& track : m_tracks)
            MapOutputs(track);
        return D3D_OK;
    }

    HRESULT RegisterAnimationSet(ID3DXKeyframedAnimationSet* set) override
    {
        if (set == nullptr || m_sets.size() >= m_maxSets || std::count(m_sets.begin(), m_sets.end(), set) > 0)
            return D3DERR_INVALIDCALL;
        set->AddRef();
        m_sets.push_back(set);
        return D3D_OK;
    }

    HRESULT UnregisterAnimationSet(ID3DXKeyframedAnimationSet* set) override
    {
        const auto found = std::find(m_sets.begin(), m_sets.end(), set);
        if (found == m_sets.end())
            return D3DERR_INVALIDCALL;
        // Tracks playing the set are emptied first. This does not alter m_sets, so the iterator
        // found above is still good for the erase.
        for (UINT i = 0; i < m_tracks.size(); ++i) {
            if (m_tracks[i].set == set)
                SetTrackAnimationSet(i, nullptr);
        }
        m_sets.erase(found);
        set->Release();
        return D3D_OK;
    }

    UINT GetNumAnimationSets() override { return static_cast<UINT>(m_sets.size()); }

    HRESULT GetAnimationSet(UINT index, ID3DXKeyframedAnimationSet** set) override
    {
        if (index >= m_sets.size() || set == nullptr)
            return D3DERR_INVALIDCALL;
        *set = m_sets[index];
        (*set)->AddRef();
        return D3D_OK;
    }

    HRESULT GetAnimationSetByName(const char* name, ID3DXKeyframedAnimationSet** set) override
    {
        for (UINT i = 0; name != nullptr && i < m_sets.size(); ++i) {
            if (std::string(m_sets[i]->GetName()) == name)
                return GetAnimationSet(i, set);
        }
        return D3DERR_NOTFOUND;
    }

    HRESULT AdvanceTime(double seconds, ID3DXAnimationCallbackHandler* handler) override
    {
        // Events run against the new time before the tracks move, so an event reached in this step
        // affects the whole step. With a speed change keyed at 1.0, a step from 0.9 to 1.1 moves
        // the track by 0.2 times the new speed.
        m_time += seconds;
        RunEvents();
        for (UINT i = 0; i < m_tracks.size(); ++i) {
            Track& track = m_tracks[i];
            if (!track.desc.Enable || track.set == nullptr)
                continue;
            const double from = track.desc.Position;
            // The position is not wrapped to the period. FireCallbacks needs the running value to
            // count periods, and WriteOutputs wraps it when sampling.
            track.desc.Position += seconds * track.desc.Speed;
            if (handler != nullptr)
                FireCallbacks(i, from, track.desc.Position, handler);
        }
        WriteOutputs();
        return D3D_OK;
    }

    HRESULT ResetTime() override
    {
        // Shifts pending events along with the clock so that they stay as far away as before: at
        // time 3, an event due at 5 becomes due at 2. A transition under way gets a negative start
        // and keeps its progress. Track positions do not change.
        for (TrackEvent& event : m_events)
            event.start -= m_time;
        m_time = 0;
        return D3D_OK;
    }

    double GetTime() override { return m_time; }

    HRESULT SetTrackAnimationSet(UINT track, ID3DXKeyframedAnimationSet* set) override
    {
        if (track >= m_tracks.size())
            return D3DERR_INVALIDCALL;
        // The new set is referenced before the old one is released; if they are the same set, its
        // count cannot drop to zero in between.
        if (set != nullptr)
            set->AddRef();
        if (m_tracks[track].set != nullptr)
            m_tracks[track].set->Release();
        m_tracks[track].set = set;
        // Animation indices belong to one set, so the table has to follow the change. Position,
        // speed and weight are kept.
        MapOutputs(m_tracks[track]);
        return D3D_OK;
    }

    HRESULT GetTrackAnimationSet(UINT track, ID3DXKeyframedAnimationSet** set) override
    {
        if (track >= m_tracks.size() || set == nullptr || m_tracks[track].set == nullptr)
            return D3DERR_INVALIDCALL;
        *set = m_tracks[track].set;
        (*set)->AddRef();
        return D3D_OK;
    }

    HRESULT SetTrackEnable(UINT track, BOOL enable) override { return SetDesc(track, &D3DXTRACK_DESC::Enable, enable); }
    HRESULT SetTrackSpeed(UINT track, float speed) override { return SetDesc(track, &D3DXTRACK_DESC::Speed, speed); }
    HRESULT SetTrackWeight(UINT track, float weight) override
    {
        return SetDesc(track, &D3DXTRACK_DESC::Weight, weight);
    }
    HRESULT SetTrackPosition(UINT track, double position) override
    {
        return SetDesc(track, &D3DXTRACK_DESC::Position, position);
    }

    HRESULT GetTrackDesc(UINT track, D3DXTRACK_DESC* desc) override
    {
        if (track >= m_tracks.size() || desc == nullptr)
            return D3DERR_INVALIDCALL;
        *desc = m_tracks[track].desc;
        return D3D_OK;
    }

    D3DXEVENTHANDLE KeyTrackEnable(UINT track, BOOL enable, double startTime) override
    {
        // Carried as a float so that the three kinds of event share one target field; RunEvents
        // tests it against zero.
        return AddEvent(track, EventKind::Enable, startTime, 0, enable ? 1.0f : 0.0f);
    }
    D3DXEVENTHANDLE KeyTrackSpeed(UINT track, float speed, double startTime, double duration,
                                  D3DXTRANSITION_TYPE) override
    {
        return AddEvent(track, EventKind::Speed, startTime, duration, speed);
    }
    D3DXEVENTHANDLE KeyTrackWeight(UINT track, float weight, double startTime, double duration,
                                   D3DXTRANSITION_TYPE) override
    {
        return AddEvent(track, EventKind::Weight, startTime, duration, weight);
    }

    HRESULT UnkeyAllTrackEvents(UINT track) override
    {
        if (track >= m_tracks.size())
            return D3DERR_INVALIDCALL;
        std::erase_if(m_events, [track](const TrackEvent& event) { return event.track == track; });
        return D3D_OK;
    }

    HRESULT CloneAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                     ID3DXAnimationController** clone) override
    {
        // Outputs, sets and events have to fit the new limits. Fewer tracks are allowed: those
        // beyond the limit are left out, together with their events.
        if (clone == nullptr || maxOutputs < m_outputs.size() || maxSets < m_sets.size() ||
            maxEvents < m_events.size())
            return D3DERR_INVALIDCALL;
        auto* copy = new AnimationController(maxOutputs, maxSets, maxTracks, maxEvents);
        for (ID3DXKeyframedAnimationSet* set : m_sets)
            copy->RegisterAnimationSet(set);
        // Outputs must be in place before the tracks get their sets, because that call builds the
        // output tables. The matrix pointers are copied as they are, so both controllers write to
        // the same matrices until the outputs are registered again.
        copy->m_outputs = m_outputs;
        for (UINT i = 0; i < maxTracks && i < m_tracks.size(); ++i) {
            copy->SetTrackAnimationSet(i, m_tracks[i].set);
            copy->m_tracks[i].desc = m_tracks[i].desc;
        }
        std::copy_if(m_events.begin(), m_events.end(), std::back_inserter(copy->m_events),
                     [maxTracks](const TrackEvent& event) { return event.track < maxTracks; });
        // Copied events keep their handles, so the clone goes on numbering from the same point to
        // avoid giving one out twice.
        copy->m_nextHandle = m_nextHandle;
        copy->m_time = m_time;
        *clone = copy;
        return D3D_OK;
    }

private:
    // Shared by the track setters. While a speed or weight transition is running, a value set here
    // lasts until the next step, when RunEvents computes its own.
    template <class Field, class Value>
    HRESULT SetDesc(UINT track, Field D3DXTRACK_DESC::*field, Value value)
    {
        if (track >= m_tracks.size())
            return D3DERR_INVALIDCALL;
        m_tracks[track].desc.*field = value;
        return D3D_OK;
    }

    D3DXEVENTHANDLE AddEvent(UINT track, EventKind kind, double start, double duration, float target)
    {
        // Returns 0 for failure, which is why handles start at 1. RunEvents relies on both checks:
        // it uses the track index unchecked, and a negative duration could end an event before its
        // start.
        if (track >= m_tracks.size() || m_events.size() >= m_maxEvents || duration < 0)
            return 0;
        m_events.push_back({m_nextHandle, track, kind, start, duration, target});
        return m_nextHandle++;
    }

    // Applies every event whose start has come; those that are over leave the table.
    void RunEvents()
    {
        // Events apply in the order they were keyed, so of two that set the same field in one step
        // the later one wins.
        for (TrackEvent& event : m_events) {
            if (m_time < event.start)
                continue;
            D3DXTRACK_DESC& desc = m_tracks[event.track].desc;
            if (event.kind == EventKind::Enable) {
                desc.Enable = event.target != 0;
                continue;
            }
            float& value = event.kind == EventKind::Speed ? desc.Speed : desc.Weight;
            // The starting value is taken now rather than when the event was keyed, so earlier
            // changes are picked up.
            if (!event.started) {
                event.started = true;
                event.from = value;
            }
            // The change is linear and capped at 1, so a long step lands on the target. A weight
            // going from 1 to 0, starting at 3 and lasting 2, is 0.5 at time 4. A zero duration
            // jumps there without dividing.
            const double t = event.duration > 0 ? std::min(1.0, (m_time - event.start) / event.duration) : 1.0;
            value = static_cast<float>(event.from + (event.target - event.from) * t);
        }
        // Comes after the values are applied, so an event that starts and ends within one step
        // still takes effect.
        std::erase_if(m_events, [this](const TrackEvent& event) {
            return m_time >= event.start + event.duration;
        });
    }

    // Looks the outputs up by name once, so that WriteOutputs needs no string search per frame.
    // Without a set the entries stay at -1.
    void MapOutputs(Track& track)
    {
        track.animationOfOutput.assign(m_outputs.size(), -1);
        for (size_t i = 0; track.set != nullptr && i < m_outputs.size(); ++i) {
            UINT index;
            if (SUCCEEDED(track.set->GetAnimationIndexByName(m_outputs[i].name.c_str(), &index)))
                track.animationOfOutput[i] = static_cast<int>(index);
        }
    }

    // Calls the handler for the set's callback keys from position `from` up
    // to (not including) `to`, in seconds along the track.
    void FireCallbacks(UINT trackIndex, double from, double to, ID3DXAnimationCallbackHandler* handler)
    {
        ID3DXKeyframedAnimationSet* set = m_tracks[trackIndex].set;
        const UINT count = set->GetNumCallbackKeys();
        const double period = set->GetPeriod();
        // A track that stands still or runs backwards fires nothing. The test on the period also
        // keeps the divisions below from dividing by zero.
        if (count == 0 || !(period > 0) || !(to > from))
            return;
        m_keys.resize(count);
        set->GetCallbackKeys(m_keys.data());
        const double ticks = set->GetSourceTicksPerSecond();
        const auto fireBetween = [&](double lo, double hi) {
            for (const D3DXKEY_CALLBACK& key : m_keys) {
                // Key times are in ticks, while positions and the period are in seconds.
                const double at = key.Time / ticks;
                // The lower end counts and the upper does not. The next step starts where this one
                // ended, so a key on the boundary fires once.
                if (at >= lo && at < hi)
                    handler->HandleCallback(trackIndex, key.pCallbackData);
            }
        };
        if (set->GetPlaybackType() == D3DXPLAY_ONCE) {
            fireBetween(std::max(from, 0.0), std::min(to, period));
            return;
        }
        // Loop and ping-pong both pass every key once per period; ping-pong
        // meets them in reverse order on its way back, which is not kept.
        double cycle = std::floor(from / period);
        const double last = std::floor(to / period);
        cycle = std::max(cycle, last - kMaxCallbackCycles);
        // Handles each period touched by the step, with the range cut to that period. With a
        // period of 2, a step from 3.5 to 4.5 covers 1.5 to 2 in cycle 1 and 0 to 0.5 in cycle 2.
        for (; cycle <= last; ++cycle) {
            const double base = cycle * period;
            fireBetween(std::max(from - base, 0.0), std::min(to - base, period));
        }
    }

    void WriteOutputs()
    {
        m_blends.assign(m_outputs.size(), Blend{});
        for (Track& track : m_tracks) {
            // Skipping weights that are not above zero keeps the divisor of share positive.
            if (!track.desc.Enable || track.set == nullptr || !(track.desc.Weight > 0))
                continue;
            const double position = track.set->GetPeriodicPosition(track.desc.Position);
            for (size_t i = 0; i < m_outputs.size(); ++i) {
                if (track.animationOfOutput[i] < 0)
                    continue;
                D3DXVECTOR3 scale, translation;
                D3DXQUATERNION rotation;
                track.set->GetSRT(position, static_cast<UINT>(track.animationOfOutput[i]), &scale, &rotation,
                                  &translation);
                Blend& blend = m_blends[i];
                const float weight = track.desc.Weight;
                // Keeps a running weighted average without knowing the total beforehand. Weights
                // 1, 1 and 2 give shares of 1, 1/2 and 1/2, which leaves the tracks with 1/4, 1/4
                // and 1/2 of the result. A single track has a share of 1 whatever its weight, so a
                // low weight alone does not weaken its pose.
                const float share = weight / (blend.weight + weight);
                D3DXVec3Lerp(&blend.scale, &blend.scale, &scale, share);
                D3DXVec3Lerp(&blend.translation, &blend.translation, &translation, share);
                // The first rotation is taken as it is, so the identity in a fresh Blend has no
                // influence.
                if (blend.weight == 0)
                    blend.rotation = rotation;
                else
                    D3DXQuaternionSlerp(&blend.rotation, &blend.rotation, &rotation, share);
                blend.weight += weight;
            }
        }
        for (size_t i = 0; i < m_outputs.size(); ++i) {
            const Blend& blend = m_blends[i];
            // Nothing animates this output now, so its matrix keeps its last contents.
            if (blend.weight == 0)
                continue;
            // Direct3D multiplies row vectors from the left, so this product scales first, then
            // rotates, then translates.
            D3DXMATRIX scale, rotation, translation;
            D3DXMatrixScaling(&scale, blend.scale.x, blend.scale.y, blend.scale.z);
            D3DXMatrixRotationQuaternion(&rotation, &blend.rotation);
            D3DXMatrixTranslation(&translation, blend.translation.x, blend.translation.y, blend.translation.z);
            *m_outputs[i].matrix = scale * rotation * translation;
        }
    }

    UINT m_maxOutputs;
    UINT m_maxSets;
    UINT m_maxEvents;
    // Sized by the constructor and not resized afterwards, so the track indices stored in events
    // stay valid.
    std::vector<Track> m_tracks;
    std::vector<Output> m_outputs;
    // One reference is held for each entry, and a set appears at most once.
    std::vector<ID3DXKeyframedAnimationSet*> m_sets;
    std::vector<TrackEvent> m_events;
    D3DXEVENTHANDLE m_nextHandle = 1;
    double m_time = 0;
    // Kept between steps so that a frame allocates nothing.
    std::vector<D3DXKEY_CALLBACK> m_keys;
    std::vector<Blend> m_blends;
};

} // namespace

HRESULT D3DXCreateAnimationController(UINT maxOutputs, UINT maxSets, UINT maxTracks, UINT maxEvents,
                                      ID3DXAnimationController** controller)
{
    // At least one track is required; the other limits may be 0, which makes the matching
    // registrations or events fail.
    if (controller == nullptr || maxTracks == 0)
        return D3DERR_INVALIDCALL;
    *controller = new AnimationController(maxOutputs, maxSets, maxTracks, maxEvents);
    return D3D_OK;
}
