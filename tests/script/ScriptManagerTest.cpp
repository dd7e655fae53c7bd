/*
 * Checks the layer between the game and Lua: loading script files, running chunks, calling
 * functions with typed values, and reporting errors. Most tests act on their own ScriptManager
 * through Exec or CallFunction and then look at the result, the captured output and
 * ScriptErrorCount. A failed call has to return false, log one recognisable line and leave the
 * state usable for the next call. The nested include uses the global manager instead.
 */
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "script/ScriptError.h"
#include "script/ScriptManager.h"
#include "script/ScriptRunner.h"
#include "script/VariableStore.h"
#include "tests/script/ScriptFixture.h"

namespace {

class ScriptManagerTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Init opens the Lua state with the bindings installed at that moment, so it follows the
        // base set-up.
        ASSERT_TRUE(manager.Init());
    }

    bool Exec(const std::string& chunk) { return manager.ExecBuffer(chunk.data(), chunk.size(), "test", nullptr, 0, nullptr); }

    ScriptManager manager;
};

TEST_F(ScriptManagerTest, AScriptRunsOncePerStateAndIsNotReadAgain)
{
    WriteScript("count", "SetVar('runs', GetVar('runs') + 1)");
    EXPECT_TRUE(manager.LoadScript("script\\count.scb"));
    // The file on disk would now fail, so a second success proves that it was not run again. After
    // Init the same path is read afresh and does fail.
    folder.Write("program/script/count.scb", "error('read again')");
    EXPECT_TRUE(manager.LoadScript("script\\count.scb"));
    EXPECT_EQ(GetVar("runs"), 1);

    manager.Init(); // a fresh state forgets what it ran
    EXPECT_FALSE(manager.LoadScript("script\\count.scb"));
}

// A script is remembered as loaded only once it has run without error, so a corrected file can be
// loaded in the same state.
TEST_F(ScriptManagerTest, AFailedScriptIsTriedAgain)
{
    WriteScript("late", "error('not yet')");
    EXPECT_FALSE(manager.LoadScript("script\\late.scb"));
    EXPECT_TRUE(OutputHas(".\\script\\LuaScript : executing buffer : SCRIPT RUNTIME ERROR : [string \"script\\late.scb\"]:1: not yet"));

    WriteScript("late", "SetVar('late', 1)");
    EXPECT_TRUE(manager.LoadScript("script\\late.scb"));
    EXPECT_EQ(GetVar("late"), 1);
}

// A file of no bytes is reported just like one that does not exist.
TEST_F(ScriptManagerTest, MissingOrEmptyScriptsAreNotFound)
{
    WriteScript("empty", "");
    for (const char* path : {"script\\none.scb", "script\\empty.scb"}) {
        ClearOutput();
        EXPECT_FALSE(manager.LoadScript(path));
        EXPECT_TRUE(OutputHas(std::string("error: LoadScript: script is not found. ") + path + "\r\n")) << path;
    }
}

// This chunk fails to compile, so nothing of it runs, and the log says "loading buffer" where a
// runtime error says "executing buffer".
TEST_F(ScriptManagerTest, SyntaxErrorsAreReportedWhileLoading)
{
    EXPECT_FALSE(Exec("x = = 1"));
    EXPECT_TRUE(OutputHas(".\\script\\LuaScript : loading buffer : SCRIPT SYNTAX ERROR : "));
    EXPECT_EQ(ScriptErrorCount, 1);
    EXPECT_TRUE(Exec("x = 1")); // the next good call clears the count
    EXPECT_EQ(ScriptErrorCount, 0);
}

TEST_F(ScriptManagerTest, CallingSomethingThatIsNotAFunctionFails)
{
    ASSERT_TRUE(Exec("notAFunction = 5"));
    lua_State* lua = manager.LuaState();
    const int top = lua_gettop(lua);
    EXPECT_FALSE(manager.CallFunction("notAFunction", nullptr, 0, nullptr));
    EXPECT_TRUE(OutputHas(".\\script\\LuaScript : calling function<notAFunction> : the function not found.\r\n"));
    EXPECT_EQ(ScriptErrorCount, 1);
    // A failed call has to take back whatever it pushed; otherwise the Lua stack would grow with
    // every failure.
    EXPECT_EQ(lua_gettop(lua), top);
}

// Here fetching the global already raises the error, before anything is called. Outside a
// protected call Lua would answer that with its panic function and end the process, so the lookup
// needs protection as well.
TEST_F(ScriptManagerTest, AFailingGlobalLookupIsAnErrorNotTheEnd)
{
    // A "strict" script makes reading an unknown global raise an error.
    ASSERT_TRUE(Exec("setmetatable(_G, {__index = function(t, k) error('undeclared ' .. k) end})"));
    EXPECT_FALSE(manager.CallFunction("_start_exist_", nullptr, 0, nullptr));
    EXPECT_TRUE(OutputHas("calling function<_start_exist_> : SCRIPT RUNTIME ERROR : "));
    EXPECT_TRUE(OutputHas("undeclared _start_exist_"));
}

TEST_F(ScriptManagerTest, ResultsAreTypedAndPaddedOrCut)
{
    ASSERT_TRUE(Exec("function many() return 1.5, 'a', true, {}, print end"));
    // The old element shows that the results replace the list and are not added behind it.
    ScriptValueList results{ScriptValue::Number(9)};
    ASSERT_TRUE(manager.CallFunction("many", &results, 6, nullptr));
    ASSERT_EQ(results.size(), 6u);
    // The table and the function have no type of their own here and arrive as nil. The sixth entry
    // is padding, since the function returns five values.
    const int types[] = {ScriptValue::kNumber, ScriptValue::kString, ScriptValue::kBoolean,
                         ScriptValue::kNil,    ScriptValue::kNil,    ScriptValue::kNil};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(results[i].type, types[i]) << i;
    EXPECT_EQ(results[0].value, 1.5);
    EXPECT_EQ(results[1].text, "a");
    EXPECT_TRUE(results[2].IsTrue());

    // Asking for two drops the last three values.
    ASSERT_TRUE(manager.CallFunction("many", &results, 2, nullptr));
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(ScriptManagerTest, ArgumentsArriveInOrder)
{
    ASSERT_TRUE(Exec("function join(a, b, c, d) return tostring(a) .. tostring(b) .. tostring(c) .. tostring(d) end"));
    const ScriptValueList arguments{ScriptValue::String("x"), ScriptValue::Number(2), ScriptValue::Boolean(false),
                                    ScriptValue::Nil()};
    ScriptValueList results;
    ASSERT_TRUE(manager.CallFunction("join", &results, 1, &arguments));
    EXPECT_EQ(results[0].text, "x2falsenil");
}

// Lua guarantees a C function just 20 free stack slots, so room for long lists has to be
// requested. The function returns its argument count and then the 300 arguments, 301 values in
// all: index 300 is the last argument and index 301 the first padded nil.
TEST_F(ScriptManagerTest, LongListsOfValuesFitTheStack)
{
    ASSERT_TRUE(Exec("function count(...) return select('#', ...), ... end"));
    const ScriptValueList arguments(300, ScriptValue::Number(1));
    ScriptValueList results;
    ASSERT_TRUE(manager.CallFunction("count", &results, 500, &arguments));
    ASSERT_EQ(results.size(), 500u);
    EXPECT_EQ(results[0].value, 300);
    EXPECT_EQ(results[300].type, ScriptValue::kNumber);
    EXPECT_EQ(results[301].type, ScriptValue::kNil);
}

// The bound functions are whatever the installed opener registers in each
// new state; without one a state still has Lua's libraries and print.
TEST_F(ScriptManagerTest, ANewStateOpensTheInstalledBindings)
{
    SetScriptBindingsOpener([](lua_State* lua) {
        lua_pushboolean(lua, 1);
        lua_setglobal(lua, "opened");
        return 0;
    });
    ASSERT_TRUE(manager.Init());
    EXPECT_TRUE(Evaluate(manager, "return opened").IsTrue());
    // Setting an opener replaces the one installed by the fixture, so its functions are absent
    // from the new state.
    EXPECT_FALSE(Evaluate(manager, "return GetVar ~= nil").IsTrue());

    // Leaving no opener behind does not affect later tests, because the fixture's SetUp installs
    // the bindings again.
    SetScriptBindingsOpener(nullptr);
    ASSERT_TRUE(manager.Init());
    EXPECT_FALSE(Evaluate(manager, "return opened").IsTrue());
    EXPECT_TRUE(Evaluate(manager, "return type(print) == 'function' and type(string.len) == 'function'").IsTrue());
}

// A game script has the language's libraries but nothing that reaches files
// or the system: a save names the script to run, so what a script can do
// is all a damaged save can do.
TEST_F(ScriptManagerTest, ScriptsGetTheLanguageLibrariesOnly)
{
    folder.Write("secret.txt", "kept");
    const std::string path = folder.File("secret.txt");
    // With a library absent, its name is nil and using it raises a runtime error, which is what
    // the loop expects. An `io.open` that existed would return normally even on failure, and Exec
    // would succeed.
    const std::string chunks[] = {"return io.open('" + path + "')", "return os.remove('" + path + "')",
                                  "return dofile('" + path + "')", "return loadfile('" + path + "')",
                                  "return require('io')", "return package.loadlib('libc.so.6', 'system')"};
    for (const std::string& chunk : chunks) {
        ClearOutput();
        EXPECT_FALSE(Exec(chunk)) << chunk;
        EXPECT_TRUE(OutputHas("SCRIPT RUNTIME ERROR")) << chunk;
    }
    EXPECT_EQ(folder.Read("secret.txt"), "kept");
    for (const char* present : {"string.format('%d', 1) == '1'", "table.concat({'a', 'b'}) == 'ab'",
                                "math.floor(1.5) == 1", "type(debug.traceback) == 'function'",
                                "type(loadstring) == 'function'"})
        EXPECT_TRUE(Evaluate(manager, std::string("return ") + present).IsTrue()) << present;
}

// The line ends in a bare line feed, unlike log lines with their "\r\n", and nil is written as a
// word.
TEST_F(ScriptManagerTest, PrintWritesTabSeparatedTextsAndALineFeed)
{
    ClearOutput();
    ASSERT_TRUE(Exec("print('a', 1, nil)"));
    EXPECT_EQ(Output(), "a\t1\tnil\n");
}

// The include fails without raising a Lua error, so the outer chunk carries on and sets
// `finished`. ExecBuffer still returns false, so a caller learns of the failure inside.
TEST_F(ScriptManagerTest, ANestedFailureFailsTheOuterCall)
{
    WriteScript("broken", "x = = 1");
    StartScriptManager();
    const std::string chunk = "_include('broken') finished = true";
    EXPECT_FALSE(g_ScriptManager->ExecBuffer(chunk.data(), chunk.size(), "outer", nullptr, 0, nullptr));
    EXPECT_TRUE(Evaluate(*g_ScriptManager, "return finished").IsTrue()); // the outer script ran to its end
    EXPECT_TRUE(OutputHas("SCRIPT SYNTAX ERROR"));
}

TEST_F(ScriptManagerTest, ALongFunctionNameIsCutInTheErrorLine)
{
    const std::string name(1000, 'f');
    EXPECT_FALSE(manager.CallFunction(name.c_str(), nullptr, 0, nullptr));
    const size_t context = Output().find("calling function<");
    ASSERT_NE(context, std::string::npos);
    // The context holds at most 299 bytes; the line goes on after it.
    EXPECT_EQ(Output().find(" : the function not found.", context), context + 299);
}

// Unlike Init, Reset opens no new state: the Lua pointer is null afterwards, and running a chunk
// fails instead of using it.
TEST_F(ScriptManagerTest, ResetForgetsFramesAndState)
{
    WriteScript("a", "function _a_jump_(label) end");
    ASSERT_TRUE(manager.CallScript("script\\a.scb", "top"));
    manager.Reset();
    EXPECT_TRUE(manager.IsStackEmpty());
    EXPECT_EQ(manager.LuaState(), nullptr);
    EXPECT_FALSE(Exec("x = 1"));
}

} // namespace
