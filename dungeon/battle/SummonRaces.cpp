/*
 * Draws the races a summoner calls and starts the fall of a called monster. PlanSummon gives three
 * summoners a fixed pair without any draw; the others get one near and one far race from separate
 * draws, with the near one drawn first. It only returns a plan and spawns nothing.
 */
#include "dungeon/battle/SummonRaces.h"

#include <iterator>

#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Random.h"
#include "script/ScriptConstants.h"

namespace {

constexpr int32_t kCommonRaces[] = {RACE_SPIDER, RACE_RACOONDOG, RACE_PYTHON,      RACE_TOAD,  RACE_KAPPA,
                                    RACE_SLUG,   RACE_ADZUKI,    RACE_MERMAID,     RACE_SEAANEMONE, RACE_TENGU,
                                    RACE_OGRE,   RACE_SNOWLADY,  RACE_NEPENTHES,   RACE_SLIME, RACE_SATORI};

int32_t CatOrEel() { return Random(2) == 0 ? RACE_CAT : RACE_EEL; }

int32_t CommonRace() { return kCommonRaces[Random(std::size(kCommonRaces))]; }

// The warrior calls cats and eels in place of two of the three common cases
// half of the time.
int32_t NearRace(int32_t summonerRace)
{
    // Most summoners get each of the first two races in 1 of 5 cases and a common one in 3 of 5.
    // For the warrior, cats and eels take 1 of those 3.
    const uint32_t pick = Random(5);
    if (pick == 0)
        return RACE_PRETA;
    if (pick == 1)
        return RACE_CYCLOPS;
    if (summonerRace == RACE_WARRIOR && pick >= 3 && Random(2) == 0)
        return CatOrEel();
    return CommonRace();
}

int32_t FarRace(int32_t summonerRace)
{
    if (summonerRace == RACE_WARRIOR && Random(3) != 0)
        return CatOrEel();
    return RACE_PRETA;
}

} // namespace

SummonPlan PlanSummon(int32_t summonerRace)
{
    SummonPlan plan;
    int32_t pair = 0;
    if (summonerRace == RACE_MISYAGUGI)
        pair = RACE_TOAD;
    else if (summonerRace == RACE_B_OTAKU)
        pair = RACE_OTAKU;
    else if (summonerRace == RACE_B_EEL)
        pair = RACE_EEL;
    if (pair != 0) {
        plan.nearCount = 2;
        plan.nearRaces[0] = plan.nearRaces[1] = pair;
        return plan;
    }
    plan.nearCount = 1;
    plan.nearRaces[0] = NearRace(summonerRace);
    plan.farRace = FarRace(summonerRace);
    return plan;
}

void DropFromAbove(CBattleUnit* unit)
{
    // The raised start takes no time and must come first, so the second call has a height to fall
    // from.
    unit->OffsetTo({0.0f, 40.0f, 0.0f}, 0.0);
    unit->OffsetTo({0.0f, 0.0f, 0.0f}, 0.5, LinearEase);
}
