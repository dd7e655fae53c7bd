// The script functions of saving and loading.
#pragma once

// The scripts' save and load screens.
void _SaveMenu();
void _LoadMenu();
// The save command of player slot 0..99, the load command of slot 0..101,
// as if chosen from the menu bar; other slots are refused with a log line.
void _SaveGameFile(int slot);
void _LoadGameFile(int slot);
// Loads a slot at once: a negative slot is 100, a slot over 100 does nothing.
void _LoadGameData(int slot, bool interactive);
