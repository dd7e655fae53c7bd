// What every action that used up its actor's turn leaves behind.
#pragma once

class CBtScene;
class CBattleUnit;
struct BtAction;

// Respawn on the floor, the actor's turn bytes and cleared stored action, the
// thief's extra turn, the party's action count and the short wait after every
// action. `actor` is the unit that acted (null when the action removed it).
void FinishTurn(CBtScene* scene, CBattleUnit* actor, const BtAction& action);
