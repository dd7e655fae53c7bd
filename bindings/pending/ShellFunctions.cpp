#include "bindings/pending/ShellFunctions.h"

#include "shell/core/NotBuilt.h"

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
