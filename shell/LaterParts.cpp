#include "shell/LaterParts.h"

#include "engine/Pack.h"
#include "engine/Registry.h"
#include "shell/NotBuilt.h"
#include "shell/Settings.h"

int g_SystemMenuLocked = 0;

bool UpdateSystemMenu(double*) { return true; }
void DrawSystemMode() { LogNotBuilt("DrawSystemMode"); }

void UpdateTitle(double) { LogNotBuilt("UpdateTitle"); }
void DrawTitle() { LogNotBuilt("DrawTitle"); }

void UpdateStaffRoll(double) { LogNotBuilt("UpdateStaffRoll"); }
void DrawStaffRoll() { LogNotBuilt("DrawStaffRoll"); }

void DrawFpsOverlay(int, double) {}
void UpdateCursor() {}
void StepCursorAutoMove() {}
void DrawSoftwareCursor() {}
void ReleaseCursorPictures() { LogNotBuilt("ReleaseCursorPictures"); }
void SetCursorKind(int) {}
void SetCursorTarget(int, int) {}

bool IsBlackDisguiseUp() { return false; }
bool BlackDisguiseAllowsPresent() { return true; }

void SetDialogMode(bool) {}

// Continues as the dialog's "continue" button does.
int ShowEmergencyDialog()
{
    LogNotBuilt("EmergencyDlgProc");
    RegWriteDword("main", "SafetyQuit", 0);
    return 1;
}

// Starts the game with the stored display settings, as the launcher's
// start button does once the archives are mounted.
int ShowLauncherDialog()
{
    LogNotBuilt("LauncherDlgProc");
    while (!ArePacksMounted())
        Sleep(1);
    ReadDisplaySettings();
    return 1;
}

int CheckUpdate(HWND)
{
    LogNotBuilt("CheckUpdate");
    return 0;
}

void RecoverSaveSlot() { LogNotBuilt("RecoverSaveSlot"); }
void LoadTitleData() { LogNotBuilt("LoadTitleData"); }
