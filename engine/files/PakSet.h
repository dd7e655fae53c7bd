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
// line naming it. The last mount's result (false when none matched). With
// stoppedAt, it also waits for the directories to be read and gives the file
// name (CP932) of the first archive that was refused, by its headers or by
// its directory (an entry whose data lies past the end of the file), or
// empty when every one mounted.
bool MountPacks(LPCSTR pattern, int mode, std::string* stoppedAt = nullptr);

// True once every mount MountPacks started has finished.
bool ArePacksMounted();
