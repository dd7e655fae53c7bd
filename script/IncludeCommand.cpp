/*
 * Hands a script's include request to the script manager, turning the name into a data path first.
 */
#include "script/IncludeCommand.h"

#include "engine/files/DataPath.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"

bool _include(const char* script)
{
    if (g_ScriptManager == nullptr)
        return false;
    return g_ScriptManager->LoadScript(MakeDataPath(kAssetScript, script != nullptr ? script : ""));
}
