// scriptrun DIR SCRIPT LABEL [--frames N]
// Runs a script of the program folder DIR headless: enters SCRIPT at LABEL
// as start-up does, then runs the script once per frame for N frames (1 by
// default), printing the call-stack events, the frames where something
// changed, and every log line and script print. Saves and the log go to a
// temporary folder that is removed at the end. Exits with 1 when the last
// script call ended in an error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bindings/ScriptBindings.h"
#include "gamedata/GameDataInit.h"
#include "engine/files/DataPath.h"
#include "engine/files/PakSet.h"
#include "engine/gui/GuiWindow.h"
#include "engine/system/Product.h"
#include "platform/os/TextEncoding.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Module.h"
#include "platform/win32/Sync.h"
#include "script/ScriptError.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "core/GameMode.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/common/ProgramData.h"

namespace {

void PrintDebugOutput(const char* text)
{
    std::string utf8 = platform::Cp932ToUtf8(text);
    std::erase(utf8, '\r');
    std::fputs(utf8.c_str(), stdout);
}

int TraceEvent(ScriptManager* manager, int event, int value, void* userData)
{
    static const char* const kNames[] = {"exchanged", "called", "jumped", "returned", "pushed", "dropped"};
    const int answer = OnScriptEvent(manager, event, value, userData);
    std::printf("event %d %s value %d -> %d (mode %d)\n", event, kNames[event], value, answer, g_GameMode);
    return answer;
}

// "script:label" of the top frame, or "(no script)".
std::string Where()
{
    const ScriptFrame* top = g_ScriptManager->TopFrame();
    return top != nullptr ? platform::Cp932ToUtf8(top->name + ":" + top->label) : "(no script)";
}

bool ParseFrames(const char* text, int* frames)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 10000000)
        return false;
    *frames = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 1;
    if (argc == 6 && std::strcmp(argv[4], "--frames") == 0) {
        if (!ParseFrames(argv[5], &frames)) {
            std::fprintf(stderr, "scriptrun: --frames takes a whole number from 1 up\n");
            return 2;
        }
    } else if (argc != 4) {
        std::fprintf(stderr, "usage: scriptrun DIR SCRIPT LABEL [--frames N]\n");
        return 2;
    }
    ScratchDocuments documents;
    platform::SetProgramFolder(argv[1]);
    SetDebugOutputHandler(PrintDebugOutput);
    // Scripts may lie in the program folder's archives.
    MountProgramData();

    InstallScriptBindings();
    InitGameData(); // the tables, as the game's start-up loads them
    StartScriptManager();
    g_ScriptManager->SetEventCallback(TraceEvent, nullptr);
    const std::string script = platform::Utf8ToCp932(argv[2]);
    const std::string label = platform::Utf8ToCp932(argv[3]);
    const int entered = RunScriptAtLabel(MakeDataPath(kAssetScript, script.c_str()), label.c_str(), 1);
    std::printf("entered %s at %s: %d, now at %s\n", argv[2], argv[3], entered, Where().c_str());

    std::string last;
    for (int frame = 1; frame <= frames; ++frame) {
        const bool ran = g_ScriptManager->RunScript();
        const std::string state = std::string(ran ? "ok" : "error") + ", at " + Where() + ", mode " +
                                  std::to_string(g_GameMode);
        if (state != last)
            std::printf("frame %d: %s\n", frame, state.c_str());
        last = state;
    }
    const int errors = ScriptErrorCount;
    ReleaseScript();
    DestroyAllGuiWindows(); // message and select windows the script opened
    g_PackSet.CloseAll();
    SetDebugOutputHandler(nullptr);
    return errors == 0 ? 0 : 1;
}
