/*
 * Turns a unit's running status counters into one queued outcome: a request of -1 for each counter
 * that runs down, plus an HP change when poisoned. The unit itself is not changed here; the
 * outcome joins the scene's list already marked ready, and a unit without running counters queues
 * nothing.
 */
#include <cmath>

#include "dungeon/battle/TurnLoop.h"
#include "dungeon/stage/BtScene.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"

namespace {

// The share of the maximum HP that poison takes each turn.
double PoisonShare(int32_t race)
{
    if (race == RACE_WARRIOR)
        return 0.01;
    if (IsPlayerRaceId(race) || IsBossId(race))
        return 0.02;
    return 0.2;
}

double PoisonHpChange(const CBattleUnit& unit)
{
    // With a maximum of 250 the warrior loses 2, a boss or another player race 5, the rest 50.
    const double loss = std::trunc(unit.status.param.values[kStatMaxHp] * PoisonShare(unit.Id()));
    const double amount = loss >= 1.0 ? loss : 1.0; // also for a NaN maximum
    const bool heals = unit.raceInfo != nullptr && (RaceFlags(*unit.raceInfo) & kRacePoisonHeals) != 0;
    return heals ? amount : -amount;
}

} // namespace

bool QueueStatusTick(CBattleUnit* unit)
{
    if (unit == nullptr || g_BtScene == nullptr)
        return false;
    BtOutcome outcome;
    outcome.SetTarget(unit);
    outcome.ready = true;
    bool changed = false;
    for (int counter = kCounterPoison; counter <= kCounterDefenceUp; ++counter) {
        if (counter == kCounterMindReading || unit->Counter(counter) == 0)
            continue;
        changed = true;
        if (counter == kCounterPoison) {
            outcome.hpChange = PoisonHpChange(*unit);
            // The party's poison wears off by items alone there.
            if (g_BtData.stage == STAGE_PACK2B && unit->IsPlayerRace())
                continue;
        }
        // Counter codes count from 1, the slots of the array from 0.
        outcome.counters[counter - 1] = -1;
    }
    if (changed)
        g_BtScene->outcomes.push_back(outcome);
    return changed;
}
