/*
 * Draws the chances of combat and answers short questions about flags, ids and living units. The
 * three rolls ask for a puzzle stage first, so no random number is drawn there. Missing data has a
 * fallback: the party's status without a player unit, and 0 for a unit without race data.
 */
#include "dungeon/battle/BattleRolls.h"

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "engine/system/Random.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"

bool IsPuzzleStage() { return g_BtData.stage == STAGE_EDIT; }

bool RollPercent(double p)
{
    if (IsPuzzleStage())
        return true;
    // For p = 0.3 the limit is 30, so draws 0 to 29 succeed; 0 or less never does.
    return static_cast<int64_t>(Random(100)) < TruncateToInt32(p * 100.0);
}

bool RollOneIn(uint32_t n) { return IsPuzzleStage() || Random(n) == 0; }

int32_t RollCount(int32_t min, int32_t max) { return IsPuzzleStage() ? max : RandomRange(min, max); }

uint32_t PlayerFlags()
{
    return g_PlayerUnit != nullptr ? g_PlayerUnit->status.equipFlags : g_BtData.player.equipFlags;
}

uint32_t UnitFlags(const CBattleUnit& unit) { return unit.status.equipFlags; }

uint32_t UnitRaceFlags(const CBattleUnit& unit) { return unit.raceInfo != nullptr ? RaceFlags(*unit.raceInfo) : 0; }

bool IsBossLike(int32_t id) { return IsBossId(id) || (id >= 700 && id < 800); }

CBattleUnit* FindLivingRace(int32_t race)
{
    for (CBtUnit* each : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(each);
        if (unit->Id() == race && !unit->dead)
            return unit;
    }
    return nullptr;
}

int32_t PartnerRace(int32_t race)
{
    if (race == RACE_GOZU)
        return RACE_MEZU;
    if (race == RACE_MEZU)
        return RACE_GOZU;
    return 0;
}

void RecomputePlayerStatus()
{
    if (g_PlayerUnit == nullptr)
        return;
    // The recalculation works on the party's copy, so the unit's current status must go in first
    // or the copy back would overwrite it with old values.
    g_BtData.player = g_PlayerUnit->status;
    g_BtData.RecalcPlayerStatus(g_PlayerUnit->status.race);
    g_PlayerUnit->status = g_BtData.player;
}
