/*
 * Serves the Local and Global memory calls from the C heap, where a handle is simply the block's
 * address.
 */
#include "platform/win32/Memory.h"

#include <cstdlib>

#include "platform/win32/LastError.h"

HLOCAL LocalAlloc(UINT, size_t bytes)
{
    // malloc(0) may answer null, which callers would take for a failure.
    void* memory = std::malloc(bytes != 0 ? bytes : 1);
    if (memory == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return memory;
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return LocalAlloc(flags, bytes); }
LPVOID GlobalLock(HGLOBAL memory) { return memory; }
BOOL GlobalUnlock(HGLOBAL) { return TRUE; }
HGLOBAL GlobalFree(HGLOBAL memory) { return LocalFree(memory); }
