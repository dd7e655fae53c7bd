// The paged save and load lists: ten pages of ten player slots (and, for
// loading, slots 100 and 101). The system menu's list chooses a slot and
// saves or loads; the scripts' screens only report the choice in "Result"
// and "Code".
#pragma once

bool OpenSaveLoadMenu(bool save);
void CloseSaveLoadMenu();

// The scripts' screens (`_LoadMenu`, `_SaveMenu`); they are no system menus.
void OpenLoadMenuSP();
void OpenSaveMenuSP();
void CloseLoadMenuSP();
void CloseSaveMenuSP();
bool IsLoadMenuSPOpen();
// Deletes the scripts' screens closed since the last call (the menu gate
// calls it once a frame, outside every window callback).
void DeleteClosedScriptScreens();
