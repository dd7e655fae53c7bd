// The log line of a failed graphics (or other DirectX-style) call:
// "%s: %s" with the operation's name and the result's symbolic name.
#pragma once

#include "platform/win32/Types.h"

// Logs and returns the result, so that a failure can be logged on its way out.
HRESULT LogFailure(const char* operation, HRESULT result);
