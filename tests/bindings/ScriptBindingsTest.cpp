/*
 * Runs Lua snippets through the generated bindings to pin down how calls cross between script and
 * C++. It covers the order of registration, the constants' values, the argument checks, the
 * conversion of numbers and the shape of results. Snippets go through Eval, or through ErrorOf
 * where the error text matters, and their effects are read back from the variable store or the
 * captured output. Calls within a test share one Lua state, so their order can matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "script/ScriptInt.h"
#include "script/ScriptManager.h"
#include "script/VariableStore.h"
#include "core/NotBuilt.h"
#include "tests/bindings/BindingsFixture.h"
#include "tests/bindings/GeneratedBindings.h"

namespace {

using ScriptBindingsTest = BindingsFixture;

TEST_F(ScriptBindingsTest, FunctionsThenConstantsThenFunctionsAreRegistered)
{
    const std::vector<Registration> registrations = ReadRegistrations();
    // The three runs fill indices 0 to 98, 99 to 487 and 488 to 592. The names checked below sit
    // at the edges of these runs, so a binding that slips from one run into another is noticed.
    ASSERT_EQ(registrations.size(), 99u + 389u + 105u);
    for (size_t i = 0; i < registrations.size(); ++i) {
        const char* kind = i < 99 || i >= 99 + 389 ? "function" : "constant";
        EXPECT_EQ(registrations[i].kind, kind) << i << " " << registrations[i].name;
        const std::string global = Eval("return type(" + registrations[i].name + ")").text;
        // The std::string makes this compare text; two const char* would compare addresses.
        EXPECT_EQ(global, kind == std::string("function") ? "function" : "number") << registrations[i].name;
    }
    EXPECT_EQ(registrations[0].name, "GetVar");
    EXPECT_EQ(registrations[98].name, "_BeginStaffroll");
    EXPECT_EQ(registrations[99].name, "STAGE_SIZE");
    EXPECT_EQ(registrations[99 + 388].name, "T_RPOW4");
    EXPECT_EQ(registrations[99 + 389].name, "EDIT_GetErrorString");
    EXPECT_EQ(registrations.back().name, "_SelectMindVoice");
}

TEST_F(ScriptBindingsTest, ConstantsHoldTheirNumbers)
{
    const std::pair<const char*, double> constants[] = {
        {"DIR_W", 6},        {"DIR_N", 0},         {"DIR_NONE", -1},     {"RACE_PLAYER", -2},
        {"ITEM_CATEGORY_MAX", 500}, {"T_RPOW4", 22}, {"SWORD_MIO", 1270}, {"ARMOR_MIO", 3120},
        {"ORNAMENT_MIO", 4164}, {"TRAP_SILENCE", 8230}, {"STAGE_PACK3B", 15}, {"BTLRSL_ESCAPE", 7},
    };
    for (const auto& [name, value] : constants)
        EXPECT_EQ(Eval(std::string("return ") + name).value, value) << name;
}

TEST_F(ScriptBindingsTest, ConstantsArePlainGlobals)
{
    EXPECT_EQ(Eval("DIR_W = 7 return DIR_W").value, 7);
    EXPECT_EQ(Eval("return rawget(_G, 'DIR_W')").value, 7);
    EXPECT_EQ(Eval("return getmetatable(_G)").type, ScriptValue::kNil);
    // SetUp has already called Init once; this second call must give a state where DIR_W is 6
    // again, without the 7 assigned above.
    manager.Init();
    EXPECT_EQ(Eval("return DIR_W").value, 6);
}

TEST_F(ScriptBindingsTest, ArgumentsAreCheckedInOrderWithTheRuntimeTexts)
{
    struct Case {
        const char* call;
        const char* error;
    };
    // The argument count is strict: a trailing nil is still an extra argument, so GetVar('a', nil)
    // fails at #2 while GetVar('a') would not. An empty error text marks a call that must succeed,
    // matching what ErrorOf returns then.
    const Case cases[] = {
        {"GetVar()", "error in function 'GetVar'.\n     argument #1 is '[no object]'; 'string' expected.\n"},
        {"GetVar('a', 1)", "error in function 'GetVar'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"GetVar('a', nil)", "error in function 'GetVar'.\n     argument #2 is 'nil'; '[no object]' expected.\n"},
        {"SetVar('a', true)", "error in function 'SetVar'.\n     argument #2 is 'boolean'; 'number' expected.\n"},
        {"SetVar('a', 'x')", "error in function 'SetVar'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"_InitVar(1)", "error in function '_InitVar'.\n     argument #1 is 'number'; 'boolean' expected.\n"},
        {"_include()", "error in function '_include'.\n     argument #1 is '[no object]'; 'string' expected.\n"},
        {"_include({})", "error in function '_include'.\n     argument #1 is 'table'; 'string' expected.\n"},
        {"CaptureVisual()", "error in function 'CaptureVisual'.\n     argument #1 is '[no object]'; 'number' expected.\n"},
        {"_stopmusic(0)", "error in function '_stopmusic'.\n     argument #1 is 'number'; '[no object]' expected.\n"},
        // Accepted: numbers for strings, numeric strings for numbers, nil
        // for strings and booleans.
        {"GetVar(12)", ""},
        {"SetVar('a', '12')", ""},
        {"_include(nil)", ""},
        {"CaptureVisual(3)", ""},
    };
    // The runtime puts the caller's place in front.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.call), c.error[0] != '\0' ? "[string \"test\"]:1: " + std::string(c.error) : "") << c.call;
    // Only SetVar('a', '12') passed the checks, so the numeric string arrived as the number 12.
    EXPECT_EQ(GetVar("a"), 12);
    EXPECT_EQ(GetVar("12"), 0); // created by GetVar(12)

    WriteScript("_global", "function reload() end"); // _InitVar starts the story's manager
    EXPECT_EQ(ErrorOf("_InitVar(nil)"), "");
}

TEST_F(ScriptBindingsTest, ABindingErrorIsAScriptRuntimeError)
{
    const std::string chunk = "GetVar()";
    // No pcall surrounds this chunk, unlike those of ErrorOf, so the error reaches the manager,
    // which returns false and prints it behind its own prefix.
    EXPECT_FALSE(manager.ExecBuffer(chunk.data(), chunk.size(), "test", nullptr, 0, nullptr));
    EXPECT_TRUE(OutputHas(" : executing buffer : SCRIPT RUNTIME ERROR : [string \"test\"]:1: error in function 'GetVar'."));
}

TEST_F(ScriptBindingsTest, IntegersAreTruncatedTowardZeroAndSaturated)
{
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus applies. In Lua 0/0 is NaN and 1/0 is infinity. The NaN case follows one that
    // leaves -2 in n, so its 0 must really have been stored.
    const std::pair<const char*, int> numbers[] = {
        {"2.9", 2}, {"-2.9", -2}, {"0/0", 0}, {"1e300", 2147483647}, {"-1e300", -2147483647 - 1},
        {"1/0", 2147483647}, {"-2147483648.5", -2147483647 - 1}, {"2147483646.9", 2147483646},
    };
    for (const auto& [number, expected] : numbers) {
        Eval(std::string("SetVar('n', ") + number + ")");
        EXPECT_EQ(GetVar("n"), expected) << number;
    }
    EXPECT_EQ(static_cast<int32_t>(ScriptInt(std::numeric_limits<double>::quiet_NaN())), 0);
}

TEST_F(ScriptBindingsTest, ResultsArriveAsLuaValues)
{
    SetVarF("f", 2.5);
    EXPECT_EQ(Eval("return GetVarF('f')").value, 2.5);
    EXPECT_EQ(Eval("return type(_include('none'))").text, "boolean");
    EXPECT_EQ(Eval("return type(_GetLoginParam('key'))").text, "nil"); // a null text
    // select('#', ...) counts the results, which tells a function that returns nothing from one
    // that returns nil.
    EXPECT_EQ(Eval("return select('#', SetVar('a', 1))").value, 0);
}

TEST_F(ScriptBindingsTest, FunctionsNotBuiltYetSayOnceAndGiveNeutralValues)
{
    // The line is printed once per function, so earlier reports are cleared first; otherwise a
    // previous call in the same process could keep it from appearing here.
    ForgetNotBuiltReports();
    EXPECT_EQ(Eval("return select('#', MENU_Status())").value, 0);
    EXPECT_EQ(Eval("return select('#', MENU_Status())").value, 0);
    const std::string line = "not implemented: MENU_Status\r\n";
    const size_t first = Output().find(line);
    ASSERT_NE(first, std::string::npos);
    // Searching from first + 1 finds any repeat, so the second call must have stayed silent.
    EXPECT_EQ(Output().find(line, first + 1), std::string::npos);
    // Without a stage the field's functions answer the neutral value too.
    EXPECT_FALSE(Eval("return FLD_IsWait()").IsTrue());
}

} // namespace
