// The script functions that load, begin, save and release the dungeon stage.
#pragma once

// Loads a stage's floor into the scene (made when there is none) and leaves
// it disabled; a negative floor is floor 3. False, with no scene left and
// the reason logged, when no scene can be made or its floor cannot be
// played (no floor built, no player unit).
bool BTL_LoadStage(int stage, int floor, int stageType, int sizeA, int sizeB);
// Builds the named puzzle stage, then loads it as the current stage; false,
// with nothing changed, when the puzzle does not load.
bool BTL_LoadEditMap(const char* name);
// The player's first phase: party status, sight, panel, reach list.
void BTL_PreBeginStage();
// Enters the dungeon's mode with the scene enabled.
void BTL_BeginStage();
void BTL_ReleaseStage();
void BTL_SetEnable(bool enable);
void BTL_SetBadStatusBegin(bool on);
// The scenery tier of the current stage and floor.
int BTL_GetMapID();
// The suspend save into the slot, titled by the stage name. False when it
// was not written; the player is told so.
bool BTL_Save(const char* label, int slot);
// The same save, quiet: false (logged) when it was not written.
bool SaveStage(const char* label, int slot);
// The scene's picture into the story layer "battle".
void BTL_Capture();
// Every enemy falls and every dormant trap wakes.
void BTL_GameClear();
// The party's maximum spirit, at most 10, never lowered.
void BTL_SetMaxSpirit(int spirit);
void BTL_AddMaxSpirit(int spirit);

// The suspend save's wait for the maze-counter workers.
constexpr unsigned kMazeCounterWaitMs = 5000;
