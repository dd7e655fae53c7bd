// The chance rolls of the battle and the facts they turn on. On puzzle
// stages every chance succeeds without a draw and every random duration or
// count takes its maximum, so a puzzle plays the same every time.
#pragma once

#include <cstdint>

class CBattleUnit;

// The current stage is a puzzle stage.
bool IsPuzzleStage();
// Succeeds with p x 100 % (a draw of 0..99 below trunc(p x 100)).
bool RollPercent(double p);
// Succeeds one time in n.
bool RollOneIn(uint32_t n);
// min..max inclusive; max on puzzle stages.
int32_t RollCount(int32_t min, int32_t max);

// Status flag word bits: no trap harms the player; no fullness is lost.
constexpr uint32_t kGuardTraps = 0x04000000;
constexpr uint32_t kGuardFullness = 0x01000000;

// The status flag word of the player (the player unit's, else the party's).
uint32_t PlayerFlags();
// The unit's status flag word: the OR of what it wears.
uint32_t UnitFlags(const CBattleUnit& unit);
// The race flags of a creature; 0 for anything else.
uint32_t UnitRaceFlags(const CBattleUnit& unit);

// Bosses (800-999) and the "B_" enemies (700-799): no critical hits, no
// one-hit kills, chance ailments only from items.
bool IsBossLike(int32_t id);
// The first living unit of the race, or null.
CBattleUnit* FindLivingRace(int32_t race);
// The partner of the two gate-keeper races, or 0.
int32_t PartnerRace(int32_t race);

// The player unit's status goes into the party, is recalculated with the
// equipment for its race and comes back.
void RecomputePlayerStatus();
