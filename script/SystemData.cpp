/*
 * Reads no save and sets no variable: the call is logged and fails.
 */
#include "script/SystemData.h"

#include "shell/core/NotBuilt.h"

bool LoadSystemData()
{
    LogNotImplemented("LoadSystemData");
    return false;
}
