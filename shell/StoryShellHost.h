// The shell's side of the story scene's seam: the main window, the typed
// debug word, and the system menus, title and staff roll (stand-ins until
// those parts are built: nothing is open).
#pragma once

void InstallStoryShellHost();
