/*
 * Turns the eight effect slots of an attack or item into requests in an outcome record, without
 * changing the target itself. ApplyEffectSlots skips guarded codes, then handles counters by the
 * sign and size of the slot value and the remaining codes by a switch. Chance ailments go through
 * ChanceAilment, which picks the ordinary, party or boss-like duration. Slots run in order and
 * share the record's HP change, so an earlier slot can alter what a later one works with.
 */
#include "dungeon/battle/StatusRolls.h"

#include <algorithm>
#include <cmath>

#include "dungeon/battle/BattleRolls.h"
#include "dungeon/stage/BtOutcome.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"

namespace {

// Minimum and maximum turns, indexed by status code; entry 0 is unused filler for code 0.
constexpr DurationRange kDurations[] = {{0, 0}, {3, 6}, {3, 6}, {3, 5}, {2, 4}, {4, 6},
                                        {2, 2}, {5, 5}, {1, 1}, {3, 3}, {3, 3}};
constexpr int32_t kCodeExtraDamage = 103;
constexpr int32_t kCodeDrain = 104;
constexpr int32_t kCodeOneHitKill = 105;
constexpr int32_t kCodeCureAll = 200;
constexpr int32_t kCodeRust = 300;
constexpr int32_t kCodeSteal = 302;
constexpr uint32_t kGuardSteal = 0x00400000;
constexpr uint32_t kGuardRust = 0x00800000 | 0x00000100;

// The status flag bit that keeps a code off the target; 0 for none.
uint32_t GuardBit(int32_t code)
{
    // Codes 1 to 6 map to consecutive bits: code 1 gives 0x00010000 and code 3 gives 0x00040000.
    if (code >= kCounterPoison && code <= kCounterSlow)
        return 0x00010000u << (code - 1);
    if (code == kCodeSteal)
        return kGuardSteal;
    if (code == kCodeRust)
        return kGuardRust;
    return 0;
}

// Does not check the code, so callers must pass one that lies within the table.
int32_t RollDuration(int32_t code) { return RollCount(kDurations[code].min, kDurations[code].max); }

// The turns a chance ailment lasts on a boss-like target; 0 when it does not take.
int32_t BossDuration(int32_t code)
{
    switch (code) {
    case kCounterPoison:
        // Twice the ordinary roll: 4 becomes 8 turns.
        return 2 * RollDuration(code);
    case kCounterSleep:
        return RollPercent(0.5) ? 2 : 1;
    case kCounterConfusion:
        return RollPercent(0.5) ? 3 : 2;
    case kCounterParalysis:
        return RollPercent(0.3) ? 2 : 1;
    case kCounterSilence:
        return RollDuration(code);
    // Among the ailments ChanceAilment handles, slowness ends up here.
    default:
        return 2;
    }
}

// A chance ailment (value p >= 0): the turns it lasts, 0 when it misses.
int32_t ChanceAilment(int32_t code, double p, const SlotTarget& target)
{
    // A boss-like target can take a chance ailment only from an item, and then with its own
    // durations.
    const bool bossLike = IsBossLike(target.unit->Id());
    if (bossLike && !target.fromItem)
        return 0;
    if (!RollPercent(p))
        return 0;
    if (bossLike)
        return BossDuration(code);
    // Poison on the party lasts far longer than the table's 3 to 6 turns.
    if (code == kCounterPoison && target.party)
        return RollCount(10, 20);
    return RollDuration(code);
}

} // namespace

DurationRange StatusDuration(int32_t code) { return code >= 0 && code <= 10 ? kDurations[code] : DurationRange{0, 0}; }

// The result tells whether an ailment or rust marked the target; boosts, theft, cures, drain and
// HP effects do not set it.
bool ApplyEffectSlots(const BtItemAttr slots[8], const SlotTarget& target, BtOutcome* record, BtOutcome* drain)
{
    const CBattleUnit& unit = *target.unit;
    bool affected = false;
    for (int i = 0; i < 8; ++i) {
        const int32_t code = slots[i].code;
        const double value = slots[i].value;
        if (code == 0 || (UnitFlags(unit) & GuardBit(code)) != 0)
            continue;
        if (code >= kCounterPoison && code <= kCounterDefenceUp) {
            const int32_t running = unit.Counter(code);
            int32_t& request = record->counters[code - 1];
            if (code >= kCounterHaste) { // boosts never mark the target
                // A negative value gives the turns outright, so -3 means 3. Otherwise it is added
                // to the roll: haste with 2 gives 2 + 5 = 7.
                const int32_t turns = value < 0 ? TruncateToInt32(-value)
                                                : ClampToInt32(int64_t{TruncateToInt32(value)} + RollDuration(code));
                // Taking the larger number means that a new effect never shortens one still
                // running.
                request = std::max(turns, running);
            } else if (value <= -1.0) {
                // At -1 or below the ailment is certain and lasts that many turns, with no check
                // for boss-like targets.
                request = std::max(TruncateToInt32(-value), running);
                affected = true;
            } else if (value < 0.0) {
                // Between -1 and 0 the size is a chance: -0.3 takes 30 percent of the time, for 2
                // turns on the party and 1 on others. The target counts as affected even on a
                // miss.
                if (RollPercent(-value))
                    request = std::max(running, target.party ? 2 : 1);
                affected = true;
            } else if (value >= 0.0) {
                if (const int32_t turns = ChanceAilment(code, value, target); turns > 0) {
                    request = std::max(turns, running);
                    affected = true;
                }
            }
            continue;
        }
        switch (code) {
        case kCodeExtraDamage:
            // Damage is a negative HP change: -10 with a value of 1.5 becomes -15.
            if (record->hpChange < 0 && (unit.Id() == RACE_PRETA || unit.Id() == RACE_OGRE))
                record->hpChange = std::trunc(value * record->hpChange);
            break;
        case kCodeDrain:
            // The gain is a positive change in the other record: damage of -20 at 0.5 adds 10. It
            // is at least 1, even when the share truncates to 0.
            if (record->hpChange < 0 && drain != nullptr)
                drain->hpChange = std::fmax(std::trunc(drain->hpChange - std::trunc(value * record->hpChange)), 1.0);
            break;
        case kCodeOneHitKill:
            if (!IsBossLike(unit.Id()) && RollPercent(value)) {
                record->oneHitKill = true;
                // Raises the damage to at least the full HP: with 30 HP, -12 becomes -30 while -50
                // stays.
                record->hpChange = std::fmin(record->hpChange, -unit.status.param.values[kStatHp]);
            }
            break;
        case kCodeCureAll:
            record->cureAll = 1;
            break;
        case kCodeRust:
            // A negative value is the rust amount itself; otherwise it is the chance of losing 1.
            if (value < 0.0) {
                record->rustChange = value;
                affected = true;
            } else if (RollPercent(value)) {
                record->rustChange = -1.0;
                affected = true;
            }
            break;
        case kCodeSteal:
            record->steal = true;
            break;
        default:
            break;
        }
    }
    return affected;
}
