/*
 * Logs whatever result it is given, successes included, and returns it unchanged.
 */
#include "engine/system/ResultLog.h"

#include "engine/system/Log.h"
#include "platform/dxerr/DxErr.h"

HRESULT LogFailure(const char* operation, HRESULT result)
{
    LogPrintf("%s: %s", operation, DXGetErrorString(result));
    return result;
}
