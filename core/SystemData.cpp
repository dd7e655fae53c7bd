/*
 * Carries four system variables from save 100 into the live script variables by way of a private
 * copy, so the save's other variables never reach the running game.
 */
#include "core/SystemData.h"

#include <cstdint>

#include "engine/files/DataPath.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveSlots.h"
#include "core/ScriptServices.h"

bool LoadSystemData()
{
    const std::string path = SaveSlotPath(kSystemSaveSlot);
    FindRecord file;
    int fromArchive = 1;
    // Only a loose file counts; a save 100 found in an archive is treated as missing.
    if (!FindDataFile(path.c_str(), &file, &fromArchive) || fromArchive != 0)
        return false;
    SaveData record;
    if (!ReadSaveFile(path.c_str(), &record) || record.data.empty())
        return false;
    ScriptServices& script = GetScriptServices();
    ScriptVariableCopy copy;
    if (!script.SetData(&copy, record.data.data(), record.data.size()))
        return false;
    for (const char* name : {"SystemFlag", "CompleteFlag", "MazeClear", "MazeID"}) {
        const auto found = copy.find(name);
        // A name the block lacks is set to 0, not left at its live value.
        const uint64_t bits = found != copy.end() ? found->second : 0;
        script.SetVarRaw(name, static_cast<int32_t>(bits), static_cast<int32_t>(bits >> 32));
    }
    return true;
}
