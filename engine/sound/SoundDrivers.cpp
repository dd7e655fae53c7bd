/*
 * Finds a usable sound device by opening each one DirectSound lists until one succeeds.
 * FindSoundDriver empties the shared list and starts the enumeration; the callback records the
 * driver there and passes its GUID back through a Search on the caller's stack. Until that has
 * run, the two getters report an empty list.
 */
#include "engine/sound/SoundDrivers.h"

#include <cstdio>
#include <vector>

#include "engine/system/Log.h"
#include "platform/dsound/DSound.h"

namespace {

std::vector<SoundDriverInfo> g_soundDrivers;

struct Search {
    GUID device{};
    bool found = false;
};

BOOL CALLBACK TakeFirstDriverThatOpens(GUID* guid, LPCSTR description, LPCSTR module, LPVOID context)
{
    // The entry without a GUID is the primary device, an alias for one that is also listed under
    // its own GUID.
    if (guid == nullptr)
        return TRUE;
    IDirectSound8* probe = nullptr;
    if (FAILED(DirectSoundCreate8(guid, &probe, nullptr)))
        return TRUE;
    probe->Release();

    SoundDriverInfo driver{};
    std::snprintf(driver.description, sizeof driver.description, "%s", description);
    std::snprintf(driver.driverFileName, sizeof driver.driverFileName, "%s", module);
    // These stay 0 if the file has no readable version; the driver is taken all the same.
    DWORD versionMS = 0;
    DWORD versionLS = 0;
    if (GetSoundDriverFileVersion(module, &versionMS, &versionLS)) {
        driver.versionMS = static_cast<int32_t>(versionMS);
        driver.versionLS = static_cast<int32_t>(versionLS);
    }
    LogPrintf("Sound Driver Name: %s", description);
    LogPrintf("Driver File Name: %s", module);
    LogPrintf("Driver Version: %d.%02d.%02d.%04d", HIWORD(versionMS), LOWORD(versionMS), HIWORD(versionLS),
              LOWORD(versionLS));
    g_soundDrivers.push_back(driver);

    Search& search = *static_cast<Search*>(context);
    search.device = *guid;
    search.found = true;
    // Ends the enumeration, so the list holds at most one driver.
    return FALSE;
}

} // namespace

int GetSoundDriverCount() { return static_cast<int>(g_soundDrivers.size()); }

const SoundDriverInfo* GetSoundDriver(int index)
{
    // The pointer is into the list, so the next FindSoundDriver call makes it invalid.
    return index >= 0 && index < GetSoundDriverCount() ? &g_soundDrivers[static_cast<size_t>(index)] : nullptr;
}

bool FindSoundDriver(GUID* device)
{
    g_soundDrivers.clear();
    Search search;
    DirectSoundEnumerateA(TakeFirstDriverThatOpens, &search);
    if (search.found)
        *device = search.device;
    return search.found;
}
