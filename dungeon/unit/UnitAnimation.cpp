/*
 * Plays a battle unit's labelled animations and advances its state from frame to frame.
 * SetActionAnime finds a label in the table for the unit's id and model kind, starts its clip and
 * installs the callbacks the entry names; these measure time in callbackTime and callbackLimit and
 * may start the next label themselves. Delayed labels wait in delayedLabels until Update finds
 * them due. Update advances the clip first, then motion, the queue and the icon, and lowers the
 * sound timers last.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitLabels.h"
#include "dungeon/unit/UnitRecords.h"
#include "effects/DelayEffect.h"
#include "effects/SmokeAround.h"
#include "engine/system/Log.h"

namespace {

constexpr double kStepIdleAfter = 0.25;
constexpr double kHitBusyLead = 0.25;
constexpr double kLungeLead = 0.2;

CBattleUnit& AsBattleUnit(CBtUnit& unit) { return static_cast<CBattleUnit&>(unit); }

D3DCOLOR Transparent(D3DCOLOR color) { return color & 0x00FFFFFFu; }

// A null label asks for the idle entry.
void PlayIdle(CBattleUnit& unit) { unit.SetActionAnime(nullptr, 0, 0, -1); }

// A dead unit sinks out of sight and shows its death; a living one idles.
void FinishDamage(CBattleUnit& unit, double fadeSeconds)
{
    if (!unit.dead) {
        PlayIdle(unit);
        return;
    }
    if (fadeSeconds > 0)
        unit.FadeTo(Transparent(unit.color), fadeSeconds);
    unit.SetActionAnime("DEATH", 0, 0, -1);
}

void StepTimer(CBtUnit& base, double dt)
{
    CBattleUnit& unit = AsBattleUnit(base);
    unit.callbackTime += dt;
    if (unit.callbackTime >= kStepIdleAfter)
        PlayIdle(unit);
}

void DamageHold(CBtUnit& base, double dt)
{
    CBattleUnit& unit = AsBattleUnit(base);
    unit.callbackTime += dt;
    // The unit is free again a quarter second before the hold ends: with a limit of 1.0 it is busy
    // until 0.75.
    unit.hitBusy = unit.callbackTime < unit.callbackLimit - kHitBusyLead;
    // The player's unit gets 0 seconds and so does not fade when it dies.
    if (unit.callbackTime >= unit.callbackLimit)
        FinishDamage(unit, &unit == g_PlayerUnit ? 0.0 : 0.5);
}

void DamageEnd(CBtUnit& unit) { FinishDamage(AsBattleUnit(unit), 2.0); }

struct Lunge {
    float forward;
    float lift;
};

Lunge LungeOf(int32_t race)
{
    switch (race) {
    case RACE_TSUBAKI: return {2.0f, 0.5f};
    case RACE_CHIAKI:
    case RACE_TOAD:
    case RACE_NEPENTHES:
    case RACE_MAYU:
    case RACE_MAYU2: return {0.0f, 0.0f};
    case RACE_KAPPA:
    case RACE_B_KAPPA: return {0.5f, 1.5f};
    case RACE_SLUG:
    case RACE_SLUG2: return {3.0f, 2.0f};
    case RACE_ADZUKI: return {2.0f, 4.0f};
    case RACE_MERMAID: return {1.0f, 1.5f};
    case RACE_OGRE: return {0.0f, 3.0f};
    case RACE_NURARIHYON:
    case RACE_B_NURARIHYON: return {1.5f, 0.7f};
    default: return {2.0f, 1.5f};
    }
}

// The attacker leaps forward and up and back over its clip.
void AttackLunge(CBtUnit& base, double)
{
    CBattleUnit& unit = AsBattleUnit(base);
    const Lunge lunge = LungeOf(unit.Id());
    // The leap begins 0.2 seconds before the race's attack start, but not before the clip: a start
    // time of 0.5 gives 0.3.
    const double start =
        std::max(0.0, (unit.raceInfo != nullptr ? RaceAttackStartTime(*unit.raceInfo) : 0.0) - kLungeLead);
    const double span = unit.clipLength - start;
    // A clip no longer than the start leaves no span to divide by; t is then 1, which puts the
    // unit back in its place.
    const double t = span > 0 ? std::clamp((unit.clipTime - start) / span, 0.0, 1.0) : 1.0;
    const double k = std::sin(std::numbers::pi * t);
    // Odd directions are diagonal, where the next cell is farther away by the square root of two.
    const double reach = unit.GetDir() % 2 == 1 ? 1.4142135 : 1.0;
    const double ahead = k * lunge.forward * reach;
    // The lift has two humps: it is zero at t 0.5, where the unit is farthest forward, so it hops
    // out and hops back.
    unit.OffsetTo({static_cast<float>(std::sin(unit.yaw) * ahead),
                   static_cast<float>(std::fabs(std::sin(2 * std::numbers::pi * t)) * k * lunge.lift),
                   static_cast<float>(std::cos(unit.yaw) * ahead)},
                  0);
    unit.attackFlag = true;
}

void AttackEnd(CBtUnit& base)
{
    CBattleUnit& unit = AsBattleUnit(base);
    PlayIdle(unit);
    // SetActionAnime returns early when it finds no table or label, so the offset is cleared here
    // as well.
    unit.OffsetTo({0, 0, 0}, 0);
    unit.changed = true;
}

void Skill3Next(CBtUnit& base)
{
    CBattleUnit& unit = AsBattleUnit(base);
    unit.CancelMotion(kMotionClip);
    // The hold time is handed on from label to label; without a next label the current clip is
    // left as it is.
    if (const char* next = NextSkill3Label(unit.clipLabel.c_str()))
        unit.SetActionAnime(next, 0, unit.callbackLimit, -1);
}

UnitFrameCallback FrameCallbackOf(UnitFrameHook hook)
{
    switch (hook) {
    case UnitFrameHook::kStepTimer: return StepTimer;
    case UnitFrameHook::kDamageHold: return DamageHold;
    case UnitFrameHook::kAttackLunge: return AttackLunge;
    default: return nullptr;
    }
}

UnitEndCallback EndCallbackOf(UnitEndHook hook)
{
    switch (hook) {
    case UnitEndHook::kDamageEnd: return DamageEnd;
    case UnitEndHook::kAttackEnd: return AttackEnd;
    case UnitEndHook::kSkill3Next: return Skill3Next;
    default: return nullptr;
    }
}

// Only the first label's delay runs; what it overran is taken from the next.
void RunDelayedLabels(CBattleUnit& unit, double dt)
{
    if (unit.delayedLabels.empty())
        return;
    // Each delay counts from the label before it. With delays 0.1 and 0.5 and a frame of 0.25, the
    // first is overrun by 0.15 and the second has 0.35 left.
    unit.delayedLabels.front().delay -= dt;
    while (!unit.delayedLabels.empty() && unit.delayedLabels.front().delay <= 0) {
        // Taken out of the queue before it is erased, because its text is still needed for the
        // call below.
        const DelayedLabel due = std::move(unit.delayedLabels.front());
        unit.delayedLabels.erase(unit.delayedLabels.begin());
        if (!unit.delayedLabels.empty())
            unit.delayedLabels.front().delay += due.delay;
        unit.SetActionAnime(due.idle ? nullptr : due.label.c_str(), 0, due.hold, due.direction);
    }
}

// The icon cycles once a second through the counters that are set.
void UpdateStatusIcon(CBattleUnit& unit, double dt)
{
    if (unit.dead) {
        unit.iconIndex = -1;
        unit.iconTimer = 0;
        return;
    }
    const auto nextAfter = [&unit](int32_t current) {
        // Counter 0 is skipped and the search wraps round, trying the current one last. Starting
        // from the last counter therefore begins at 1.
        for (int32_t step = 1; step <= kStatusCounterCount - 1; ++step) {
            const int32_t counter = (current - 1 + step) % (kStatusCounterCount - 1) + 1;
            if (unit.Counter(counter) != 0)
                return counter;
        }
        return -1;
    };
    if (unit.iconIndex <= 0) {
        unit.iconIndex = nextAfter(kStatusCounterCount - 1);
        return;
    }
    unit.iconTimer += dt;
    if (unit.iconTimer >= 1.0)
        unit.iconTimer = 0;
    // When the counter shown has run out, the icon is cleared for this frame and the next update
    // searches again from 1.
    if (unit.Counter(unit.iconIndex) == 0) {
        unit.iconIndex = -1;
        unit.iconTimer = 0;
        return;
    }
    // A timer of exactly 0 is the sign that the second is over.
    if (unit.iconTimer == 0)
        unit.iconIndex = nextAfter(unit.iconIndex);
}

} // namespace

void CBattleUnit::SetActionAnime(const char* label, double delay, double holdTime, int32_t direction)
{
    if (delay > 0) {
        // The queue stores text, which cannot be null, so a request for idle is kept as a flag.
        delayedLabels.push_back({label != nullptr ? label : "", label == nullptr, delay, holdTime, direction});
        return;
    }
    const int32_t modelKind = definition != nullptr ? UnitModelKind(*definition) : 0;
    const UnitLabelEntry* table = FindLabelTable(Id(), modelKind);
    if (table == nullptr)
        return;
    const bool hungry = IsPlayerRaceId(Id()) &&
                        status.param.values[kStatFullness] < 0.2 * status.param.values[kStatMaxFullness];
    const UnitLabelEntry* entry = label == nullptr ? IdleLabel(table, hungry) : FindLabel(table, label);
    if (entry == nullptr) {
        LogPrintf("CBattleUnit::SetActionAnime: is not label %s", label);
        return;
    }
    OffsetTo({0, 0, 0}, 0, LinearEase);
    changed = true;
    clipLabel = entry->label;
    PlayClip(entry->clip, entry->loop, 0, entry->start, FrameCallbackOf(entry->frame), EndCallbackOf(entry->end));
    callbackTime = 0;
    callbackLimit = holdTime;
    hold = entry->hold;
    clipEnds = !entry->loop;
    const std::ptrdiff_t row = entry - table;
    // Depends on the order of the table: the first row, and for player races the second too,
    // leaves the unit free.
    busy = IsPlayerRaceId(Id()) ? row > 1 : row > 0;
    if (direction != -1)
        SetDir(direction);
    hitBusy = false;
    attackFlag = false;
}

double CBattleUnit::GetQueuedDelay() const { return delayedLabels.empty() ? 0.0 : delayedLabels.back().delay; }

void CBattleUnit::PlaySound(int32_t index, double delay, char variant)
{
    // Each race sound has a cooldown timer of its own.
    if (index < 0 || index >= kUnitTimerCount || raceInfo == nullptr)
        return;
    // A dead unit can still make sound 7, and no other.
    if (Counter(kCounterSilence) != 0 || (dead && index != 7))
        return;
    // A sound may start no sooner than one second after the last start of the same index: a delay
    // of 0.5 sets the timer to 1.5, and a second later an undelayed request is still refused.
    if (timers[index] > delay)
        return;
    const char* name = raceInfo->GetSoundName(index, variant);
    if (name == nullptr)
        return;
    timers[index] = delay + 1.0;
    PlayVoiceDelayed(name, delay);
}

void CBattleUnit::Update(double dt)
{
    // The clip has played for dt since the last frame, as a model advances
    // before the floor updates.
    AdvanceClip(dt);
    if (Id() == RACE_B_NURARIHYON && visible && definition != nullptr) {
        const float size = UnitSize(*definition);
        EmitSmokeAround(dt, position, 0.4f * size, 0.15f * size);
    }
    const bool wasMoving = moving;
    moving = UpdateMotion(dt);
    // Runs before the check for arrival, so a label falling due in this frame replaces RUN and is
    // not overwritten by idle.
    RunDelayedLabels(*this, dt);
    // The run loops, so it never stops by itself: a unit that has just come
    // to rest idles again (and is no longer busy, which would hold the
    // enemies' attacks for good).
    const bool arrived = wasMoving && !moving && motion.empty() && clipLabel == "RUN";
    // An entry marked hold keeps its last state until another label is set, and a frame without
    // elapsed time restarts nothing.
    if (!hold && (ClipStopped() || arrived) && dt > 0)
        SetActionAnime(moving ? "RUN" : nullptr, 0, 0, -1);
    if (sprite != nullptr || mesh != nullptr || marker != nullptr)
        CBtUnit::Update(dt);
    UpdateStatusIcon(*this, dt);
    for (double& timer : timers)
        timer = std::max(0.0, timer - dt);
}
