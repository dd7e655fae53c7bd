// The game's data paths for a tool, as at start-up: the asset table with the
// documents sub-folder, and the program folder's archives mounted.
#pragma once

#include <string>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/files/PakSet.h"
#include "engine/system/Product.h"
#include "platform/win32/Sync.h"

inline void MountProgramData()
{
    const std::string subFolder = std::string(kMakerKey) + "\\" + kProductKey;
    SetDataPathTable(g_AssetKinds, subFolder.c_str());
    MountPacks(MakeDataPath(kAssetProgramFile, "*.pak"), 0);
    while (!ArePacksMounted())
        Sleep(1);
}
