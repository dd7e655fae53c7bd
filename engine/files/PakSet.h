// The program's one set of archives and how start-up fills it.
#pragma once

#include <string>
#include <vector>

#include "engine/files/Pak.h"

// The program's archives.
extern _CPack g_PackSet;

// The events of the mounts MountPacks started; closed at program exit.
extern std::vector<HANDLE> g_PackEvents;

// Mounts every archive that matches the pattern (in name order), each with an
// event of its own in g_PackEvents; stops at the first that fails, with a log
// line naming it, whose file name (CP932) goes to stoppedAt when given. The
// last mount's result (false when none matched).
bool MountPacks(LPCSTR pattern, int mode, std::string* stoppedAt = nullptr);

// True once every mount MountPacks started has finished.
bool ArePacksMounted();
