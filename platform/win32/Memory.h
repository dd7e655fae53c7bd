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

// Global memory is local memory here: a fixed block whose lock is its address.
using HGLOBAL = void*;
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
