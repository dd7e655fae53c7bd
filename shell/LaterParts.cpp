#include "shell/LaterParts.h"

#include "engine/files/PakSet.h"
#include "platform/win32/Messages.h"
#include "shell/DisplayMode.h"
#include "shell/MainWindow.h"
#include "shell/core/NotBuilt.h"
#include "shell/core/Settings.h"

void ShowEnvironmentDialog(UINT) { LogNotBuilt("ConfigDlgProc"); }
void ShowUploadDialog(const char*) { LogNotBuilt("UploadDlgProc"); }
// Starts the game with the stored display settings, as the launcher's
// start button does once the archives are mounted.
int ShowLauncherDialog()
{
    LogNotBuilt("LauncherDlgProc");
    while (!ArePacksMounted())
        Sleep(1);
    ReadDisplaySettings();
    LoadDisplaySettings();
    return 1;
}
