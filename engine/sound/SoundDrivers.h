// The sound drivers start-up found, for the log and the system report.
#pragma once

#include <cstdint>

#include "platform/win32/Types.h"

struct SoundDriverInfo {
    char description[64];
    char driverFileName[64];
    int32_t versionMS; // file version, most significant pair (high word first)
    int32_t versionLS;
};

int GetSoundDriverCount();
const SoundDriverInfo* GetSoundDriver(int index);

// Empties the list, then takes the first driver that opens: logs it, lists
// it and gives its GUID. False when none opens.
bool FindSoundDriver(GUID* device);
