// The script manager: the one Lua state of the program, the scripts loaded
// into it, calls into it with typed values, and the script call stack that
// drives a story frame by frame through each script's label functions.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "script/ScriptFrame.h"
#include "script/ScriptValue.h"

struct lua_State;
class ScriptManager;

// Event codes of the call stack.
enum ScriptEvent : int {
    kScriptExchanged = 0,
    kScriptCalled = 1,
    kScriptJumped = 2,
    kScriptReturned = 3, // an answer of 0 stops the running RunScript
    kScriptFramePushed = 4,
    kScriptFrameDropped = 5,
};

using ScriptEventCallback = int (*)(ScriptManager* manager, int event, int value, void* userData);

// Registers the script functions and constants into a new Lua state. They
// are bound above the script engine, so the program installs the opener at
// start-up; without one a state has Lua's libraries and "print" only.
using ScriptBindingsOpener = int (*)(lua_State* lua);
void SetScriptBindingsOpener(ScriptBindingsOpener opener);

class ScriptManager {
public:
    ScriptManager() = default;
    ~ScriptManager();
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    // A fresh Lua state with no frames, no loaded scripts and no callback.
    bool Init();
    // Closes the Lua state and forgets every frame and loaded script.
    void Reset();
    // Opens the libraries, "print" and the installed bindings; false (and
    // no state) when any of it fails.
    bool CreateLuaState();

    // Runs a script file once per state; a path run before answers true.
    bool LoadScript(const char* path);
    // Loads and runs one chunk. With `results`, it receives `resultCount`
    // values (a list handed in is emptied first).
    bool ExecBuffer(const void* bytes, size_t count, const char* chunkName, ScriptValueList* results, int resultCount,
                    const ScriptValueList* arguments);
    // Calls a global script function by name.
    bool CallFunction(const char* name, ScriptValueList* results, int resultCount, const ScriptValueList* arguments);

    // The call stack (ScriptCallStack.cpp). Paths are resolved through
    // kAssetScript by the callers.
    bool CallScript(std::string path, std::string label);
    bool ChangeScript(std::string path, std::string label);
    bool JumpScript(std::string label);
    // True only when the script's exist function answers the boolean true;
    // a null path asks the current script.
    bool LabelExists(const char* path, const char* label);
    // Loads the script when it is not loaded yet and asks its exist function,
    // whatever the stack holds.
    bool ScriptHasLabel(const char* path, const char* label);
    // Runs the top frame's loop function and follows its answers; false on
    // an error, true when it waits, finishes or the callback stops it.
    bool RunScript();
    void DropTopFrame();
    bool IsStackEmpty() const { return m_frames.empty(); }
    // The current frame; null on an empty stack.
    const ScriptFrame* TopFrame() const { return m_frames.empty() ? nullptr : &m_frames.back(); }
    const std::vector<ScriptFrame>& Frames() const { return m_frames; }

    void SetEventCallback(ScriptEventCallback callback, void* userData);
    lua_State* LuaState() const { return m_lua; }

private:
    using LuaFunction = int (*)(lua_State*);

    static int SetUpState(lua_State* lua);
    // Starts a call into the state: the error count cleared and the result
    // list emptied; false, with an error, when there is no state.
    bool BeginCall(ScriptValueList* results, const char* what);
    // Pushes the arguments and calls the function below them, the message
    // handler at `handler`; a failure is reported as executing the buffer
    // (no function name) or calling the function. The stack goes back to
    // `top` on every path.
    bool ProtectedCall(int handler, int top, const ScriptValueList* arguments, ScriptValueList* results,
                       int resultCount, const char* functionName);
    // Runs a composite operation as one summary event: its inner steps
    // report only frame pushes and drops.
    template <typename Operation>
    bool AsOneEvent(int event, Operation operation);
    // Calls the exist function of the script with that identifier.
    bool AskLabel(const std::string& identifier, const char* label);
    // Pushes the message handler; gives its stack index, 0 when there is none.
    int PushMessageHandler();
    // Sends an event to the callback; 1 when none is installed.
    int Notify(int event, int value);
    // Formats a label function name ("_%s_loop_"); false when the
    // identifier is too long for it.
    static bool LabelFunctionName(char (&name)[256], const char* format, const std::string& identifier);

    std::vector<ScriptFrame> m_frames;
    std::set<std::string> m_loadedScripts;
    lua_State* m_lua = nullptr;
    LuaFunction m_traceback = nullptr;
    ScriptEventCallback m_callback = nullptr;
    void* m_userData = nullptr;
    bool m_notify = true;
    // Reused by RunScript, which runs every frame.
    ScriptValueList m_loopArguments;
    ScriptValueList m_loopResults;
    std::string m_answeringName;
};
