// The turn loop of the dungeon stage: one frame of the scene, the player's
// input and the enemies' turns.
#pragma once

class CBattleUnit;

// One frame; the field's update result, 0 without a field or map scene.
int UpdateBattleScene(double dt);
// The player's input while the scene waits for it.
void UpdatePlayerTurn(double dt);
// The choice of an open item or shortcut menu.
void UpdateMenuResult(double dt);
// Starts the enemies' actions; true when at least one move was started.
bool RunEnemyTurns();
// A unit's remaining animation is longer than dt.
bool IsUnitAnimating(double dt);
// True while a thrown or dropped object still has to settle.
bool SettleFlyingObject();
// Queues the unit's end-of-turn status changes; true when one was queued.
bool QueueStatusTick(CBattleUnit* unit);
// The creature's turn, unless it is dead or its skip counter takes it.
void GrantTurn(CBattleUnit* unit);
