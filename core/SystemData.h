// The system variables kept in save 100 for every game of the player.
#pragma once

// Copies "SystemFlag", "CompleteFlag", "MazeClear" and "MazeID" from save
// 100 into the live script variables; false, changing nothing, when there is
// no save 100 or its "SCR " block is damaged.
bool LoadSystemData();
