// Symbolic names of the results the sound and movie layers log in their
// "%s: %s" failure lines.
#pragma once

#include "platform/win32/Types.h"

const char* SoundResultName(HRESULT result);
