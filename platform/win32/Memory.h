// Local memory: the buffers the file layer hands to its callers, who free
// them with LocalFree.
#pragma once

#include <cstddef>

#include "platform/win32/Types.h"

using HLOCAL = void*;

constexpr UINT LMEM_FIXED = 0x0000;

// Null (with ERROR_NOT_ENOUGH_MEMORY) when the memory cannot be had. A
// request for 0 bytes still gives a block of its own.
HLOCAL LocalAlloc(UINT flags, size_t bytes);

// Null on success, like its namesake; freeing null does nothing.
HLOCAL LocalFree(HLOCAL memory);
