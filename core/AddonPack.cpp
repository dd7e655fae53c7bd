/*
 * Looks for a numbered pack among the data files: number 2 asks for plus_vol2.pak.
 */
#include "core/AddonPack.h"

#include <cstdio>

#include "engine/files/DataPath.h"

bool HasAddonPack(int number)
{
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "plus_vol%d.pak", number);
    return FindDataFile(MakeDataPath(kAssetProgramFile, name), nullptr, nullptr);
}
