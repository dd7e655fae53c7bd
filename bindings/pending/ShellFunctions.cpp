/*
 * Lets scripts run through the title screen and system save calls without changing either. Each
 * function logs its own name and drops its arguments; no mode, page or flag is stored, so the
 * getters give the same value whatever was set before.
 */
#include "bindings/pending/ShellFunctions.h"

#include "shell/core/NotBuilt.h"

void ExitTitle() { LogNotImplemented("ExitTitle"); }
void InitTitle() { LogNotImplemented("InitTitle"); }
void _ExecTitle() { LogNotImplemented("_ExecTitle"); }
void CaptureTitle() { LogNotImplemented("CaptureTitle"); }
void InitMouse() { LogNotImplemented("InitMouse"); }
void ActiveMouse() { LogNotImplemented("ActiveMouse"); }
void BeginAddTitleItem() { LogNotImplemented("BeginAddTitleItem"); }
void EndAddTitleItem() { LogNotImplemented("EndAddTitleItem"); }
void _AddTitleItem(const char*, int, const char*) { LogNotImplemented("_AddTitleItem"); }
void _CallVisual(int, const char*, const char*, const char*) { LogNotImplemented("_CallVisual"); }
// None of the labels is read, so null does as well as text here.
void _MeMenu(int, const char*, const char*, const char*, const char*, const char*, const char*, const char*,
             const char*)
{
    LogNotImplemented("_MeMenu");
}
void _MeCall(int, const char*) { LogNotImplemented("_MeCall"); }
// 0 for every index, also after SetSave99Flag(index, 1).
int GetSave99Flag(int)
{
    LogNotImplemented("GetSave99Flag");
    return 0;
}
void SetSave99Flag(int, int) { LogNotImplemented("SetSave99Flag"); }
bool CheckFlag(const char*)
{
    LogNotImplemented("CheckFlag");
    return false;
}
void SetTitleMode(int) { LogNotImplemented("SetTitleMode"); }
void SetTitlePageMax(int) { LogNotImplemented("SetTitlePageMax"); }
void SetTitlePage(int) { LogNotImplemented("SetTitlePage"); }
void BackTitlePage() { LogNotImplemented("BackTitlePage"); }
void NextTitlePage() { LogNotImplemented("NextTitlePage"); }
int GetTitleMode()
{
    LogNotImplemented("GetTitleMode");
    return 0;
}
// Stays 0 after SetTitlePage or NextTitlePage, so a script cannot follow the page by it.
int GetTitlePage()
{
    LogNotImplemented("GetTitlePage");
    return 0;
}
