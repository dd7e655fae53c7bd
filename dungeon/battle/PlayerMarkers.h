// The floor markers of the player's turn: the diagonals while only
// diagonal steps are taken, the facing line in look mode, and the cell of
// the creature under the cursor.
#pragma once

class CBattleField;
class CBattleUnit;

struct MarkerModes {
    bool diagonalOnly = false;
    bool look = false;
};

// Replaces the field's markers; the field shows them while a mode is on.
void MarkPlayerTurn(CBattleField& field, const CBattleUnit& player, const CBattleUnit* hovered, MarkerModes modes);
