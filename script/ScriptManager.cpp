/*
 * Owns a Lua state and runs script files and named script functions in it. A file goes through
 * LoadScript to ExecBuffer, a named function through CallFunction; both start with BeginCall and,
 * once the function is on the Lua stack, hand over to ProtectedCall, which passes the arguments
 * and copies the results out. Success depends on Lua's status and on the global ScriptErrorCount,
 * which BeginCall clears. Init must come before any load or call, and the event callback is
 * installed after Init, which clears it.
 */
#include "script/ScriptManager.h"

#include <algorithm>
#include <cstdio>

#include <lua.hpp>

#include "engine/files/DataFile.h"
#include "engine/system/Log.h"
#include "platform/win32/Memory.h"
#include "script/ScriptError.h"
#include "script/ScriptPrint.h"

namespace {

// Read while a state is being set up, so installing an opener later does not change a state that
// already exists.
ScriptBindingsOpener g_bindingsOpener = nullptr;

// Reads the global named by its argument. Run protected: an __index
// metamethod that a script set on the globals may fail.
int ReadGlobal(lua_State* lua)
{
    // The name on top of the stack is the key; the lookup replaces it with the value, which
    // becomes the one result.
    lua_gettable(lua, LUA_GLOBALSINDEX);
    return 1;
}

// The context of a failed call: running a chunk (no name) or calling the
// named function; a long name is cut.
const char* CallContext(char (&context)[300], const char* functionName)
{
    if (functionName == nullptr)
        return "executing buffer";
    // The prefix takes 17 characters, so a name of up to 281 fits with its closing bracket; a
    // longer one is cut and still ends in a null.
    std::snprintf(context, sizeof context, "calling function<%s>", functionName);
    return context;
}

} // namespace

void SetScriptBindingsOpener(ScriptBindingsOpener opener) { g_bindingsOpener = opener; }

ScriptManager::~ScriptManager() { Reset(); }

bool ScriptManager::Init()
{
    Reset();
    CreateLuaState();
    m_callback = nullptr;
    m_userData = nullptr;
    m_notify = true;
    return true;
}

void ScriptManager::Reset()
{
    // Also reached from the destructor and on a manager that was never set up, so a null state is
    // normal here. The callback and its user data stay; only Init clears those.
    if (m_lua != nullptr) {
        lua_close(m_lua);
        m_lua = nullptr;
    }
    m_traceback = nullptr;
    m_frames.clear();
    m_loadedScripts.clear();
}

bool ScriptManager::CreateLuaState()
{
    ScriptErrorCount = 0;
    if (m_lua != nullptr) {
        lua_close(m_lua);
        m_lua = nullptr;
    }
    m_traceback = nullptr;

    lua_State* lua = luaL_newstate();
    if (lua == nullptr) {
        LogPrintf("%s : %s : %s", kScriptModule, "creating state", "luaL_newstate failed.");
        return false;
    }
    lua_atpanic(lua, ScriptPrint);
    // The libraries and bindings are opened protected: an error there is
    // reported like any script error instead of ending the program.
    const int status = lua_cpcall(lua, SetUpState, this);
    // Until set-up has succeeded, m_lua stays null, so BeginCall refuses calls into this manager
    // made by the bindings being opened.
    if (status != 0) {
        ReportScriptError(lua, status, "creating state");
        lua_close(lua);
        // SetUpState may have stored the traceback function before a later step failed.
        m_traceback = nullptr;
        return false;
    }
    m_lua = lua;
    return ScriptErrorCount == 0;
}

int ScriptManager::SetUpState(lua_State* lua)
{
    // lua_cpcall passes its pointer as a light userdata, the only argument. Values left on the
    // stack here are dropped when the function returns.
    ScriptManager* self = static_cast<ScriptManager*>(lua_touserdata(lua, 1));
    // Game scripts get the language's own libraries only: no io, os or
    // package (which loads native code), and no dofile or loadfile, so a
    // script reaches files through the game's own functions alone.
    for (lua_CFunction open : {luaopen_base, luaopen_table, luaopen_string, luaopen_math, luaopen_debug}) {
        lua_pushcfunction(lua, open);
        lua_call(lua, 0, 0);
    }
    // Must follow luaopen_base, which defines both names.
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(lua);
        lua_setglobal(lua, name);
    }
    lua_getglobal(lua, "debug");
    if (!lua_isnil(lua, -1)) {
        lua_getfield(lua, -1, "traceback");
        // Kept as a C function pointer, so a script that later replaces debug.traceback does not
        // change the message handler. It is null if the field holds no C function.
        self->m_traceback = lua_tocfunction(lua, -1);
    } else {
        LogPrintf("warning: lua_getglobal");
    }
    // Registered after the base library, whose own "print" it replaces. The bindings come last and
    // find all of this in place.
    lua_register(lua, "print", ScriptPrint);
    if (g_bindingsOpener != nullptr)
        g_bindingsOpener(lua);
    return 0;
}

bool ScriptManager::LoadScript(const char* path)
{
    if (path == nullptr)
        path = "";
    // The path is compared as given: another spelling of the same file counts as another script.
    if (m_loadedScripts.count(path) != 0)
        return true;
    DWORD size = 0;
    BYTE* bytes = static_cast<BYTE*>(ReadDataFile(path, &size, 0, nullptr));
    // An empty file counts as not found, but its buffer may still be allocated and is released
    // here.
    if (bytes == nullptr || size == 0) {
        LocalFree(bytes);
        LogPrintf("error: LoadScript: script is not found. %s", path);
        return false;
    }
    const bool loaded = ExecBuffer(bytes, size, path, nullptr, 0, nullptr);
    LocalFree(bytes);
    // Only a successful run is remembered, so a failed script is read and run again on the next
    // request.
    if (loaded)
        m_loadedScripts.insert(path);
    return loaded;
}

bool ScriptManager::ExecBuffer(const void* bytes, size_t count, const char* chunkName, ScriptValueList* results,
                               int resultCount, const ScriptValueList* arguments)
{
    if (!BeginCall(results, "loading buffer"))
        return false;
    // The stack grows from here as handler (if any), function, arguments. Returning to this height
    // removes whatever a failed or finished call left behind.
    const int top = lua_gettop(m_lua);
    const int handler = PushMessageHandler();
    const int status = luaL_loadbuffer(m_lua, static_cast<const char*>(bytes), count, chunkName);
    if (status != 0) {
        ReportScriptError(m_lua, status, "loading buffer");
        lua_settop(m_lua, top);
        return false;
    }
    return ProtectedCall(handler, top, arguments, results, resultCount, nullptr);
}

bool ScriptManager::CallFunction(const char* name, ScriptValueList* results, int resultCount,
                                 const ScriptValueList* arguments)
{
    if (!BeginCall(results, "calling function"))
        return false;
    const int top = lua_gettop(m_lua);
    const int handler = PushMessageHandler();
    lua_pushcfunction(m_lua, ReadGlobal);
    lua_pushstring(m_lua, name);
    const int status = lua_pcall(m_lua, 1, 1, handler);
    // Only a real function is accepted; a table made callable by a __call metamethod is reported
    // as not found.
    if (status != 0 || lua_type(m_lua, -1) != LUA_TFUNCTION) {
        char context[300];
        if (status != 0) {
            ReportScriptError(m_lua, status, CallContext(context, name));
        } else {
            LogPrintf("%s : %s : %s", kScriptModule, CallContext(context, name), "the function not found.");
            ++ScriptErrorCount;
        }
        lua_settop(m_lua, top);
        return false;
    }
    return ProtectedCall(handler, top, arguments, results, resultCount, name);
}

bool ScriptManager::BeginCall(ScriptValueList* results, const char* what)
{
    // The count covers one call: a failure of an earlier call must not make this one answer false.
    ScriptErrorCount = 0;
    if (results != nullptr)
        results->clear();
    if (m_lua != nullptr)
        return true;
    LogPrintf("%s : %s : %s", kScriptModule, what, "no Lua state.");
    ++ScriptErrorCount;
    return false;
}

bool ScriptManager::ProtectedCall(int handler, int top, const ScriptValueList* arguments, ScriptValueList* results,
                                  int resultCount, const char* functionName)
{
    char context[300];
    // Lua leaves room for only a few values; long lists need more.
    const int argumentCount = arguments != nullptr ? static_cast<int>(arguments->size()) : 0;
    // The function and its arguments are replaced by the results, so the larger of the two counts
    // is enough. With 3 arguments and 25 results, 26 slots are requested.
    if (!lua_checkstack(m_lua, std::max(argumentCount, resultCount) + 1)) {
        LogPrintf("%s : %s : %s", kScriptModule, CallContext(context, functionName), "too many values for the stack.");
        ++ScriptErrorCount;
        lua_settop(m_lua, top);
        return false;
    }
    if (arguments != nullptr)
        PushScriptValues(m_lua, *arguments);
    // Lua pads missing results with nil and drops surplus ones, so a successful call leaves
    // exactly resultCount values on top.
    const int status = lua_pcall(m_lua, argumentCount, resultCount, handler);
    if (status != 0) {
        ReportScriptError(m_lua, status, CallContext(context, functionName));
        lua_settop(m_lua, top);
        return false;
    }
    // Must happen before the stack is cut back, which removes the results.
    if (results != nullptr)
        CollectScriptValues(m_lua, resultCount, results);
    lua_settop(m_lua, top);
    // A call that Lua itself finished normally still answers false when an error was counted while
    // it ran; the results are filled in even then.
    return ScriptErrorCount == 0;
}

int ScriptManager::PushMessageHandler()
{
    if (m_traceback == nullptr)
        return 0;
    // The index counts from the bottom of the stack, so it stays valid as the function and
    // arguments are pushed above it. Index 0 tells lua_pcall to use no handler.
    lua_pushcfunction(m_lua, m_traceback);
    return lua_gettop(m_lua);
}

void ScriptManager::SetEventCallback(ScriptEventCallback callback, void* userData)
{
    m_callback = callback;
    m_userData = userData;
}

int ScriptManager::Notify(int event, int value)
{
    return m_callback != nullptr ? m_callback(this, event, value, m_userData) : 1;
}

bool ScriptManager::LabelFunctionName(char (&name)[256], const char* format, const std::string& identifier)
{
    // Refused rather than cut, since a shortened name could address a different function.
    if (identifier.size() > kMaxScriptIdentifier)
        return false;
    std::snprintf(name, sizeof name, format, identifier.c_str());
    return true;
}
