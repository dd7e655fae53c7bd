#include "platform/win32/Memory.h"

#include <cstdlib>

#include "platform/win32/LastError.h"

HLOCAL LocalAlloc(UINT, size_t bytes)
{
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
