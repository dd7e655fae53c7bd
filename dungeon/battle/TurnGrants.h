// Who may act in a turn: the turn interval by speed, the grant of a turn
// and the creatures' has-turn bytes.
#pragma once

#include <cstdint>

class CBattleUnit;

// Turns between two actions of a creature: 6 / (D + haste) * (M + slow),
// with the race's divisor D and multiplier M; never below 1.
int32_t TurnInterval(const CBattleUnit& unit);
// Grants every creature whose offset byte plus the turn number is a
// multiple of its interval.
void GrantTurnsOf(int32_t turnCount);
bool HasTurn(const CBattleUnit& unit);
void SetHasTurn(CBattleUnit& unit, bool on);
// A living creature of the floor (party or enemy) has its turn.
bool AnyCreatureHasTurn();
