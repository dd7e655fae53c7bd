// The script functions that people a stage's floor and move its units.
// Without a stage a call is logged and does nothing.
#pragma once

// The floor's enemies, items and traps; deadly traps only when allowed.
void UNIT_SetAllUnit(bool allowDeathTraps);
void UNIT_SetEnemy(int level, int race, int x, int y, int direction);
// An identified item on the first free cell around (x, y), or anywhere
// when x is negative or nothing is free nearby.
void UNIT_SetItem(int id, int x, int y, int count);
// A trap placed as an item is; level < 1 is the floor's. On boss, event and
// rescue floors it sleeps, hidden, until BTL_GameClear.
void UNIT_SetTrap(int id, int x, int y, int level);
// The rescue request left on this floor, as a trap, when there is one.
void UNIT_SetRescue();
void UNIT_SetPoint(int unit, int x, int y);
void UNIT_SetDir(int unit, int direction);

// UNIT_SetItem and UNIT_SetTrap for a caller that has built the scene
// itself; floorFull, when given, is set when no free tile was left, so a
// caller placing many can stop.
void SetItemUnit(int id, int x, int y, int count, bool* floorFull);
void SetTrapUnit(int id, int x, int y, int level, bool* floorFull);

// The last UNIT_SetAllUnit's permission for deadly traps.
extern bool g_AllowDeathTraps;
