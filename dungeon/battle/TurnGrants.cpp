/*
 * Decides which creatures may act on a turn number and keeps the has-turn byte that the turn loop
 * reads. GrantTurnsOf picks the creatures that are due and GrantTurn sets their byte or uses up a
 * skip instead.
 */
#include "dungeon/battle/TurnGrants.h"

#include "dungeon/battle/TurnLoop.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"

namespace {

constexpr int32_t kTurnsPerAction = 6;

} // namespace

int32_t TurnInterval(const CBattleUnit& unit)
{
    // With D and M of 1 the interval is 6, hasted 3, slowed 12, and both together 6. The division
    // comes first and drops the remainder: D of 4 gives 1.
    const int32_t divisor = unit.raceInfo != nullptr ? RaceTurnDivisor(*unit.raceInfo) : 1;
    const int32_t multiplier = unit.raceInfo != nullptr ? RaceTurnMultiplier(*unit.raceInfo) : 1;
    const int64_t hasted = int64_t{divisor} + (unit.Counter(kCounterHaste) != 0 ? 1 : 0);
    const int64_t slowed = int64_t{multiplier} + (unit.Counter(kCounterSlow) != 0 ? 1 : 0);
    // A divisor above 6 would give 0, and every turn number is no multiple of 0.
    const int64_t interval = kTurnsPerAction / hasted * slowed;
    return interval < 1 ? 1 : interval > INT32_MAX ? INT32_MAX : static_cast<int32_t>(interval);
}

void GrantTurn(CBattleUnit* unit)
{
    if (unit == nullptr || unit->dead)
        return;
    // A skip byte of 2 swallows the next two grants; the third gives the turn.
    if (const uint8_t skip = GetTurnByte(unit->status, kTurnSkip); skip > 0)
        SetTurnByte(unit->status, kTurnSkip, static_cast<uint8_t>(skip - 1));
    else
        SetHasTurn(*unit, true);
}

void GrantTurnsOf(int32_t turnCount)
{
    // Granting never adds or removes units, so the list may be walked as is.
    for (CBtUnit* entry : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(entry);
        if (!unit->IsCreature())
            continue;
        // Offset 2 with interval 6 is due on turns 4, 10 and 16. The sum is 64 bits wide, so a
        // turn number near INT32_MAX does not overflow.
        const int64_t phase = int64_t{GetTurnByte(unit->status, kTurnOffset)} + turnCount;
        if (phase % TurnInterval(*unit) == 0)
            GrantTurn(unit);
    }
}

bool HasTurn(const CBattleUnit& unit) { return GetTurnByte(unit.status, kTurnHasTurn) != 0; }

void SetHasTurn(CBattleUnit& unit, bool on) { SetTurnByte(unit.status, kTurnHasTurn, on ? 1 : 0); }

bool AnyCreatureHasTurn()
{
    for (const CBtUnit* entry : g_UnitList) {
        const auto* unit = static_cast<const CBattleUnit*>(entry);
        if (unit->IsCreature() && !unit->dead && HasTurn(*unit))
            return true;
    }
    return false;
}
