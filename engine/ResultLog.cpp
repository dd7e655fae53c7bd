/*
 * Logs an operation with the text for its result and hands the result back unchanged, so a caller
 * can log and return in one statement.
 */
#include "engine/ResultLog.h"

#include "engine/Log.h"
#include "platform/dxerr/DxErr.h"

HRESULT LogFailure(const char* operation, HRESULT result)
{
    LogPrintf("%s: %s", operation, DXGetErrorString(result));
    return result;
}
