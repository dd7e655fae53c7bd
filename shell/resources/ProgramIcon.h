// The program's icon: a small picture of our own.
#pragma once

#include "platform/win32/Types.h"

void RegisterProgramIcon(WORD id);
