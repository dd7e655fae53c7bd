#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"

namespace {

constexpr int kKindCount = 7; // 0 wait .. 6 clip

D3DXVECTOR3 Lerp(const D3DXVECTOR3& from, const D3DXVECTOR3& to, double p)
{
    const auto f = static_cast<float>(p);
    return {from.x + f * (to.x - from.x), from.y + f * (to.y - from.y), from.z + f * (to.z - from.z)};
}

D3DCOLOR LerpColor(D3DCOLOR from, D3DCOLOR to, double p)
{
    D3DCOLOR out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = (from >> shift) & 0xFF;
        const double b = (to >> shift) & 0xFF;
        const double c = std::clamp(a + p * (b - a), 0.0, 255.0);
        out |= static_cast<D3DCOLOR>(c) << shift;
    }
    return out;
}

// Progress of an entry: its curve over elapsed / duration, 1 once a
// duration of 0 has been stepped.
double Progress(const MotionEntry& entry)
{
    if (!(entry.duration > 0))
        return 1.0;
    return Eased(entry.ease, std::clamp(entry.elapsed / entry.duration, 0.0, 1.0));
}

// The yaw of a move from `from` to `to`, in [0, 2 pi).
float Heading(const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    const float heading = std::atan2(to.x - from.x, to.z - from.z);
    return heading < 0 ? heading + 2 * std::numbers::pi_v<float> : heading;
}

// Duration 0 without a curve of its own, or on an empty track, takes effect
// at once and drops what was pending of the kind; anything else waits its
// turn on the track. True when the caller sets the value now (nothing is
// built for the track then: most changes are immediate).
bool SetsAtOnce(CBtUnit& unit, int32_t kind, double duration, bool explicitCurve)
{
    if (duration != 0 || (explicitCurve && !unit.motion.empty()))
        return false;
    unit.CancelMotion(kind);
    return true;
}

// A new entry at the end of the unit's track, built in place.
MotionEntry& Queue(CBtUnit& unit, int32_t kind, double duration, EaseFunc ease)
{
    MotionEntry& entry = unit.motion.emplace_back();
    entry.kind = kind;
    entry.duration = duration;
    entry.ease = ease != nullptr ? ease : LinearEase;
    return entry;
}

// A change of one value: `current` at once, or the entry's `slot` queued.
template <typename Value>
void SetOrQueue(CBtUnit& unit, int32_t kind, double duration, EaseFunc ease, Value& current,
                Value MotionEntry::*slot, const Value& target)
{
    if (SetsAtOnce(unit, kind, duration, ease != nullptr))
        current = target;
    else
        Queue(unit, kind, duration, ease).*slot = target;
}

// The start values are taken when the entry begins, so that entries of a
// kind chain on from each other.
void BeginMotion(CBtUnit& unit, MotionEntry& entry)
{
    entry.started = true;
    switch (entry.kind) {
    case kMotionPosition:
        entry.from = unit.position;
        entry.heading = Heading(entry.from, entry.to);
        if (entry.duration < 0) {
            // Timed by the distance at the definition's speed; a unit that
            // cannot move arrives at once.
            const double speed = unit.definition != nullptr ? UnitMoveSpeed(*unit.definition) : 0.0;
            const D3DXVECTOR3 d = entry.to - entry.from;
            const double distance = std::sqrt(double{d.x} * d.x + double{d.y} * d.y + double{d.z} * d.z);
            const double seconds = distance / speed;
            entry.duration = speed > 0 && std::isfinite(seconds) ? seconds : 0.0;
        }
        break;
    case kMotionOffset: entry.from = unit.offset; break;
    case kMotionScale: entry.from = unit.scale; break;
    case kMotionYaw: entry.fromYaw = unit.yaw; break;
    case kMotionColor: entry.fromColor = unit.color; break;
    case kMotionClip:
        unit.StartClip(entry.clip.c_str(), entry.loop, entry.clipStart, entry.frameCallback, entry.endCallback);
        break;
    default: break;
    }
}

void ApplyMotion(CBtUnit& unit, const MotionEntry& entry, double p)
{
    switch (entry.kind) {
    case kMotionPosition: {
        const D3DXVECTOR3 next = Lerp(entry.from, entry.to, p);
        if (next.x != unit.position.x || next.z != unit.position.z)
            unit.yaw = entry.heading;
        unit.position = next;
        break;
    }
    case kMotionOffset: unit.offset = Lerp(entry.from, entry.to, p); break;
    case kMotionScale: unit.scale = Lerp(entry.from, entry.to, p); break;
    case kMotionYaw: unit.yaw = entry.fromYaw + static_cast<float>(p) * (entry.toYaw - entry.fromYaw); break;
    case kMotionColor: unit.color = LerpColor(entry.fromColor, entry.toColor, p); break;
    default: break;
    }
}

} // namespace

void CBtUnit::MoveTo(const D3DXVECTOR3& target, double duration, EaseFunc ease)
{
    SetOrQueue(*this, kMotionPosition, duration, ease, position, &MotionEntry::to, target);
}

void CBtUnit::OffsetTo(const D3DXVECTOR3& target, double duration, EaseFunc ease)
{
    SetOrQueue(*this, kMotionOffset, duration, ease, offset, &MotionEntry::to, target);
}

void CBtUnit::ScaleTo(const D3DXVECTOR3& target, double duration, EaseFunc ease)
{
    SetOrQueue(*this, kMotionScale, duration, ease, scale, &MotionEntry::to, target);
}

void CBtUnit::TurnTo(float target, double duration, EaseFunc ease)
{
    SetOrQueue(*this, kMotionYaw, duration, ease, yaw, &MotionEntry::toYaw, target);
}

void CBtUnit::FadeTo(D3DCOLOR target, double duration, EaseFunc ease)
{
    SetOrQueue(*this, kMotionColor, duration, ease, color, &MotionEntry::toColor, target);
}

void CBtUnit::PlayClip(const char* clip, bool loop, double startTime, double blendTime)
{
    PlayClip(clip, loop, startTime, blendTime, nullptr, nullptr);
}

void CBtUnit::PlayClip(const char* clip, bool loop, double startTime, double blendTime, UnitFrameCallback frame,
                       UnitEndCallback end)
{
    if (SetsAtOnce(*this, kMotionClip, blendTime, false)) {
        StartClip(clip, loop, startTime, frame, end);
        return;
    }
    MotionEntry& entry = Queue(*this, kMotionClip, blendTime, nullptr);
    entry.clip = clip != nullptr ? clip : "";
    entry.loop = loop;
    entry.clipStart = startTime;
    entry.frameCallback = frame;
    entry.endCallback = end;
}

void CBtUnit::WaitMotion(double seconds)
{
    Queue(*this, kMotionWait, seconds > 0 ? seconds : 0.0, LinearEase);
}

void CBtUnit::CancelMotion(int32_t kind)
{
    std::erase_if(motion, [kind](const MotionEntry& entry) { return kind == kMotionAll || entry.kind == kind; });
}

double CBtUnit::GetMotionTime(int32_t kind, bool stopAtOpen) const
{
    double total = 0.0;
    for (const MotionEntry& entry : motion) {
        if (kind != kMotionAll && entry.kind != kind)
            continue;
        if (entry.duration < 0) {
            if (stopAtOpen)
                return DBL_MAX;
            continue;
        }
        total += std::max(0.0, entry.duration - entry.elapsed);
    }
    return total;
}

bool CBtUnit::UpdateMotion(double dt)
{
    // Each kind has the frame's time to itself; an unfinished entry holds
    // the later entries of its kind, a finished one hands on what it left.
    double budget[kKindCount];
    bool blocked[kKindCount] = {};
    std::fill(std::begin(budget), std::end(budget), dt);
    bool moved = false;
    for (size_t i = 0; i < motion.size();) {
        MotionEntry& entry = motion[i];
        const int kind = entry.kind >= 0 && entry.kind < kKindCount ? entry.kind : kMotionWait;
        if (kind == kMotionWait) {
            // A wait starts once everything before it is done, with the time
            // the slowest kind has left, and holds everything behind it.
            if (i != 0)
                break;
            if (!entry.started) {
                entry.started = true;
                const double least = *std::min_element(std::begin(budget), std::end(budget));
                std::fill(std::begin(budget), std::end(budget), least);
            }
            entry.elapsed += std::max(budget[0], 0.0);
            if (entry.elapsed < entry.duration)
                break;
            std::fill(std::begin(budget), std::end(budget), entry.elapsed - entry.duration);
            motion.erase(motion.begin());
            continue;
        }
        if (blocked[kind]) {
            ++i;
            continue;
        }
        if (!entry.started)
            BeginMotion(*this, entry);
        entry.elapsed += std::max(budget[kind], 0.0);
        ApplyMotion(*this, entry, Progress(entry));
        if (kind == kMotionPosition)
            moved = true;
        // An open clip entry lasts while its clip plays.
        const bool open = entry.duration < 0 && kind == kMotionClip && !ClipStopped() && playingClip == entry.clip;
        if (open || entry.duration > entry.elapsed) {
            blocked[kind] = true;
            ++i;
            continue;
        }
        budget[kind] = entry.duration < 0 ? 0.0 : entry.elapsed - entry.duration;
        motion.erase(motion.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return moved;
}
