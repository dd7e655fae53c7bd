// The symbolic name of a result code, for log lines ("D3DERR_DEVICELOST").
#pragma once

#include "platform/win32/Types.h"

// "Unknown" for a code not in the table.
const char* DXGetErrorString(HRESULT result);
