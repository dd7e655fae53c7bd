// Which monsters a summoner calls: two of its own kind for the three great
// summoners, else one drawn near it and one more somewhere on the floor.
#pragma once

#include <cstdint>

class CBattleUnit;

struct SummonPlan {
    int32_t nearCount = 0;
    int32_t nearRaces[2] = {};
    int32_t farRace = 0; // 0: none
};

// Draws from g_Random.
SummonPlan PlanSummon(int32_t summonerRace);

// A called monster falls onto its cell from 40 units above in 0.5 s.
void DropFromAbove(CBattleUnit* unit);
