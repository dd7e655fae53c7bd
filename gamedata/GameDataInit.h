// Start-up of the game database.
#pragma once

// Loads every table, resets the run state to a new game and installs the
// sample puzzle stages. A failed load is logged and the game starts with
// what was loaded.
void InitGameData();

// Installs "sample01.txt", "sample02.txt", ... up to the first that cannot
// be installed, then the puzzle manual.
void InstallSampleStages();
