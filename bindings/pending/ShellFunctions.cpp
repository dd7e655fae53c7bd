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
void _MeMenu(int, const char*, const char*, const char*, const char*, const char*, const char*, const char*,
             const char*)
{
    LogNotImplemented("_MeMenu");
}
void _MeCall(int, const char*) { LogNotImplemented("_MeCall"); }
int BTL_GetRescueID()
{
    LogNotImplemented("BTL_GetRescueID");
    return 0;
}
bool BTL_RequestRescue(int)
{
    LogNotImplemented("BTL_RequestRescue");
    return false;
}
bool BTL_SucceedRescue(int)
{
    LogNotImplemented("BTL_SucceedRescue");
    return false;
}
bool BTL_IsSucceedRescue()
{
    LogNotImplemented("BTL_IsSucceedRescue");
    return false;
}
bool BTL_CollectRescue()
{
    LogNotImplemented("BTL_CollectRescue");
    return false;
}
bool IsRequestError()
{
    LogNotImplemented("IsRequestError");
    return false;
}
