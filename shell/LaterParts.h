// Stand-ins for the parts of the shell that are not built yet. Each does
// nothing (or the neutral thing), logs once that it is not built, and moves
// to its own file when its part is written:
//   launcher and settings dialogs.
#pragma once

#include "platform/win32/Types.h"

// The environment settings dialog at the page of a menu command.
void ShowEnvironmentDialog(UINT command);
// The screenshot-upload dialog for a file just saved.
void ShowUploadDialog(const char* path);

// The launcher; 2 means "quit".
int ShowLauncherDialog();
