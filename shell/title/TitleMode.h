// Mode 2: the title's frame update and its row in the mode table.
#pragma once

// Once a frame in mode 2: timers, fast forward, animations, leaving, and
// launching a chosen item's script or a replay. Returns 1.
int UpdateTitle(double step);
// Deletes the title with its balloon, replay menu and hooks.
void ReleaseTitle();
// Installs mode 2's update, draw and window hook.
void InstallTitleMode();
