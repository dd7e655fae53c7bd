/*
 * Connects the script manager with the game's mode, variables and saved games. StartScriptManager
 * creates the shared manager on first use, and the functions that run a script at a label go
 * through it before they touch the frames. The manager reports frame changes to OnScriptEvent,
 * which saves and restores g_GameMode on g_ModeStack with a cancel label beside it. LoadScriptData
 * resets both stacks for a loaded game, while CanResumeAt tests a save's position in a separate
 * manager.
 */
#include "script/ScriptRunner.h"

#include "engine/files/DataPath.h"
#include "engine/files/PlainFileName.h"
#include "engine/system/Log.h"
#include "script/ScriptData.h"
#include "script/ScriptError.h"
#include "script/ScriptManager.h"
#include "core/SystemData.h"
#include "script/VariableStore.h"
#include "script/story/StoryScene.h"
#include "script/story/SceneCommands.h"
#include "core/GameMode.h"
#include "core/MenuSound.h"
#include "core/MusicPlayer.h"

ScriptManager* g_ScriptManager = nullptr;
std::deque<int> g_ModeStack;
std::deque<std::string> g_CancelLabels;

bool StartScriptManager()
{
    if (g_ScriptManager != nullptr)
        return true;
    // The pointer is set before any script runs, so a command in "_global" finds the manager, and
    // a nested StartScriptManager returns at once.
    g_ScriptManager = new ScriptManager;
    g_ScriptManager->Init();
    // Must follow Init, which clears the callback.
    g_ScriptManager->SetEventCallback(OnScriptEvent, nullptr);
    g_ScriptManager->LoadScript(MakeDataPath(kAssetScript, "_global"));
    g_ScriptManager->CallFunction("reload", nullptr, 0, nullptr);
    return true;
}

namespace {

using StackOperation = bool (ScriptManager::*)(std::string path, std::string label);

int RunAtLabel(const char* script, const char* label, StackOperation operation)
{
    // A given script path is used as it stands, so the caller must have resolved it. With a null
    // script and no current frame there is nothing to run, and the answer is 0.
    StartScriptManager();
    std::string path;
    if (script != nullptr) {
        path = script;
    } else {
        // Frames hold resolved paths, so the current script's name is
        // resolved the same way.
        const ScriptFrame* top = g_ScriptManager->TopFrame();
        if (top == nullptr)
            return 0;
        path = MakeDataPath(kAssetScript, top->name.c_str());
    }
    return (g_ScriptManager->*operation)(std::move(path), label != nullptr ? label : "") ? 1 : 0;
}

} // namespace

int RunScriptAtLabel(const char* script, const char* label, int)
{
    return RunAtLabel(script, label, &ScriptManager::ChangeScript);
}

int RunMenuScriptAtLabel(const char* script, const char* label, int)
{
    return RunAtLabel(script, label, &ScriptManager::CallScript);
}

bool CanResumeAt(const char* script, const char* label)
{
    if (script == nullptr || !IsPlainFileName(script)) {
        LogPrintf("error: CanResumeAt: refused script name. %s", script != nullptr ? script : "");
        return false;
    }
    const std::string path = MakeDataPath(kAssetScript, script);
    const std::string global = MakeDataPath(kAssetScript, "_global");
    // Calls into the trial manager clear and raise this global count, so the running game's value
    // is put back afterwards.
    const int errors = ScriptErrorCount;
    ScriptManager* running = g_ScriptManager;
    ScriptManager trial;
    // No callback is installed on the trial manager, so its events cannot change the game mode or
    // the mode stack.
    trial.Init();
    // Commands that reach the manager (_include) reach the trial one meanwhile.
    g_ScriptManager = &trial;
    trial.LoadScript(global.c_str());
    const bool found = trial.ScriptHasLabel(path.c_str(), label);
    // Put back before the trial manager is destroyed on return, so the global never points to a
    // dead object; it may be null again.
    g_ScriptManager = running;
    ScriptErrorCount = errors;
    if (!found)
        LogPrintf("error: CanResumeAt: no label [%s] in script %s", label != nullptr ? label : "", script);
    return found;
}

int OnScriptEvent(ScriptManager*, int event, int, void*)
{
    switch (event) {
    case kScriptReturned:
        // An answer of 0 stops the running RunScript once the mode is no longer the story's.
        return g_GameMode == MODE_ADV ? 1 : 0;
    case kScriptFramePushed:
        g_CancelLabels.emplace_back();
        g_ModeStack.push_back(g_GameMode);
        g_GameMode = MODE_ADV;
        return 1;
    case kScriptFrameDropped:
        if (!g_ModeStack.empty()) {
            g_GameMode = g_ModeStack.back();
            g_ModeStack.pop_back();
            // After LoadScriptData the mode stack holds one entry more than the labels. A push
            // then gives two modes and one label; the first drop removes one of each, and the
            // second finds no label left.
            if (!g_CancelLabels.empty())
                g_CancelLabels.pop_back();
        }
        return 1;
    default:
        return 1;
    }
}

const BYTE* LoadScriptData(const BYTE* block, size_t size)
{
    size_t blockSize = 0;
    // A damaged block returns before the mode, stacks, music and flags below are touched.
    if (!Script::SetData(&g_ScriptVars, block, size, &blockSize)) {
        LogPrintf("%s:%s: error. Script::SetData", "script", "LoadScriptData");
        return nullptr;
    }
    g_CancelLabels.clear();
    g_ModeStack.clear();
    g_ModeStack.push_back(MODE_NONE);
    g_GameMode = MODE_ADV;
    PlayMenuSound("se001");
    for (int flag : {0, 1, 2})
        _SetSystemFlag(flag, true);
    StopMusic();
    // Set after the block is restored, so that a music number from the save does not remain.
    SetVar("MusicNo", 0);
    _SetSystemFlag(9, false);
    return block + blockSize;
}

void ReleaseScript()
{
    delete g_ScriptManager;
    // Cleared so that the next StartScriptManager builds a new manager. The mode and label stacks
    // are left as they are.
    g_ScriptManager = nullptr;
    g_ScriptVars.Clear();
}

bool _InitVar(bool)
{
    StartScriptManager();
    // Starting the manager runs scripts that may set variables, so clearing comes after it; the
    // system data is loaded last, so the clearing cannot undo it.
    g_ScriptVars.Clear();
    return LoadSystemData();
}
