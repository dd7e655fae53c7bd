/*
 * Keeps a name-to-id table in memory, filled from a data file at the first lookup or directly from
 * bytes. FindEditName goes through LoadEditNames, which hands the file's bytes to ReadEditNames.
 * Only a full read sets g_loaded, so a failed load is tried again at the next lookup.
 */
#include "dungeon/puzzle/EditNames.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/files/LittleEndian.h"
#include "engine/system/Log.h"
#include "platform/win32/Memory.h"

namespace {

constexpr size_t kRecordBytes = 36;
constexpr size_t kNameBytes = 32;

struct EditName {
    int32_t id;
    std::string name;
};

bool g_loaded = false;
std::vector<EditName> g_names;

} // namespace

bool LoadEditNames()
{
    if (g_loaded)
        return true;
    DWORD size = 0;
    void* bytes = ReadDataFile(MakeDataPath(kAssetData, "btEdit"), &size, 0, nullptr);
    if (bytes == nullptr)
        return false;
    const bool read = ReadEditNames(bytes, size);
    LocalFree(bytes);
    return read;
}

bool ReadEditNames(const void* bytes, size_t size)
{
    // Checked before the clear, so refused bytes leave the former table as it was. A size of 0
    // passes and gives a loaded table without names.
    if (size % kRecordBytes != 0) {
        LogPrintf("DEFDATA size error.");
        return false;
    }
    const auto* at = static_cast<const BYTE*>(bytes);
    g_names.clear();
    for (size_t offset = 0; offset < size; offset += kRecordBytes) {
        const char* name = reinterpret_cast<const char*>(at + offset + 4);
        // strnlen stops at 32 bytes, so a name that fills its field without a NUL does not run
        // into the next record.
        g_names.push_back({static_cast<int32_t>(LoadLE32(at + offset)), std::string(name, strnlen(name, kNameBytes))});
    }
    g_loaded = true;
    return true;
}

int32_t FindEditName(const char* name)
{
    if (name == nullptr || !LoadEditNames())
        return 0;
    for (const EditName& entry : g_names)
        if (entry.name == name)
            return entry.id;
    return 0;
}

void ResetEditNames()
{
    g_loaded = false;
    g_names.clear();
}
