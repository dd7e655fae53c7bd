/*
 * Drives a ScriptManager with small Lua scripts and checks how the answer of a label's loop
 * function moves the frame stack. A test pushes a frame with CallScript, stores the loop's next
 * answer in the Lua table `answers`, then calls RunScript and compares three records: the Lua
 * global `trace`, the events given to the callback, and the frames left. Both Lua globals are
 * created when a traced script loads, so a script has to be called before Answer or TakeTrace is
 * used. The last test checks how a path becomes a frame's name and identifier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/ScriptError.h"
#include "script/ScriptFrame.h"
#include "script/ScriptManager.h"
#include "tests/script/ScriptFixture.h"

namespace {

// A script whose label functions append to the global `trace` and whose
// loop answers from the global table `answers`, keyed by "<id>:<label>".
std::string TracedScript(const std::string& id)
{
    // The `or` keeps what is already there: when "b" loads into a state where "a" has run, the
    // trace and the answers gathered so far survive.
    return "trace = trace or ''\n"
           "answers = answers or {}\n"
           "function _" + id + "_jump_(label) trace = trace .. '" + id + ".jump(' .. label .. ') ' end\n"
           "function _" + id + "_loop_(label)\n"
           "  trace = trace .. '" + id + ".loop(' .. label .. ') '\n"
           "  local answer = answers['" + id + ":' .. label]\n"
           "  if answer then return answer[1], answer[2], answer[3] end\n"
           "end\n"
           "function _" + id + "_exist_(label) return exists end\n";
}

class ScriptCallStackTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it installs the bindings that Init opens in the new
        // state.
        ScriptFixture::SetUp();
        for (const char* id : {"a", "b"})
            WriteScript(id, TracedScript(id));
        ASSERT_TRUE(manager.Init());
        manager.SetEventCallback(RecordEvent, this);
    }

    // The manager passes back the pointer given to SetEventCallback, which is how this static
    // function reaches the test object. The result matters for kScriptReturned, where 0 stops the
    // caller from being re-entered.
    static int RecordEvent(ScriptManager*, int event, int, void* test)
    {
        ScriptCallStackTest* self = static_cast<ScriptCallStackTest*>(test);
        self->events.push_back(event);
        return event == kScriptReturned ? self->returnAnswer : 1;
    }

    // Sets the loop answer of a script at a label ("nil" stands for nil).
    void Answer(const std::string& at, const std::string& code, const std::string& script, const std::string& label)
    {
        // Answer("a:top", "j", "nil", "next") runs `answers['a:top'] = {'j', nil, 'next'}`. An
        // empty text becomes '' and so stays a string, which the manager treats differently from
        // nil.
        auto quote = [](const std::string& text) { return text == "nil" ? text : "'" + text + "'"; };
        Run("answers['" + at + "'] = {" + quote(code) + ", " + quote(script) + ", " + quote(label) + "}");
    }

    // A chunk that succeeds also sets ScriptErrorCount back to 0, so Run and Answer clear an
    // earlier script error.
    void Run(const std::string& chunk) { ASSERT_TRUE(manager.ExecBuffer(chunk.data(), chunk.size(), "test", nullptr, 0, nullptr)); }

    // Gives the trace and empties both it and the event list. Events therefore have to be compared
    // before this is called, and calling it after the set-up steps keeps their entries out of the
    // result.
    std::string TakeTrace()
    {
        const std::string trace = Evaluate(manager, "return trace").text;
        Run("trace = ''");
        events.clear();
        return trace;
    }

    std::vector<std::string> Stack() const
    {
        std::vector<std::string> frames;
        for (const ScriptFrame& frame : manager.Frames())
            frames.push_back(frame.name + ":" + frame.label);
        return frames;
    }

    ScriptManager manager;
    std::vector<int> events;
    int returnAnswer = 1;
};

using Frames = std::vector<std::string>;
using Events = std::vector<int>;

// Entering runs the jump function alone; the loop function waits for RunScript.
TEST_F(ScriptCallStackTest, CallingPushesAFrameAndEntersIt)
{
    EXPECT_TRUE(manager.CallScript("script\\a.scb", "top"));
    EXPECT_EQ(TakeTrace(), "a.jump(top) ");
    EXPECT_EQ(Stack(), Frames({"a:top"}));
    EXPECT_EQ(manager.TopFrame()->path, "script\\a.scb");
    EXPECT_EQ(manager.TopFrame()->identifier, "a");
}

// With no entry in `answers` the loop returns nothing, which ends the run with the frame
// unchanged. Two runs therefore give two loop calls and no second jump.
TEST_F(ScriptCallStackTest, ANilAnswerWaitsAtTheSameLabel)
{
    manager.CallScript("script\\a.scb", "top");
    TakeTrace();
    EXPECT_TRUE(manager.RunScript());
    EXPECT_TRUE(manager.RunScript());
    EXPECT_EQ(TakeTrace(), "a.loop(top) a.loop(top) ");
    EXPECT_EQ(Stack(), Frames({"a:top"}));
}

// RunScript goes on after a change of label until a loop answers nil. Here "top" answers a jump,
// "next" is entered, and its loop has no answer, so the run ends there.
TEST_F(ScriptCallStackTest, AJumpRunsTheNewLoopInTheSameCall)
{
    manager.CallScript("script\\a.scb", "top");
    Answer("a:top", "j", "nil", "next");
    TakeTrace();
    EXPECT_TRUE(manager.RunScript());
    EXPECT_EQ(TakeTrace(), "a.loop(top) a.jump(next) a.loop(next) ");
    EXPECT_EQ(Stack(), Frames({"a:next"}));
}

TEST_F(ScriptCallStackTest, EachAnswerGivesItsEvents)
{
    struct Case {
        const char* code;
        const char* script;
        const char* label;
        Frames stack;
        Events events;
        const char* trace;
    };
    const Case cases[] = {
        // A call with an empty label enters the other script at the caller's label.
        {"c", "b", "", {"a:top", "b:top"}, {4, 1}, "a.loop(top) b.jump(top) b.loop(top) "},
        // An exchange with an empty script re-enters the current one.
        {"e", "", "x", {"a:x"}, {5, 4, 0}, "a.loop(top) a.jump(x) a.loop(x) "},
        {"e", "b", "y", {"b:y"}, {5, 4, 0}, "a.loop(top) b.jump(y) b.loop(y) "},
        {"j", "ignored", "next", {"a:next"}, {5, 4, 2}, "a.loop(top) a.jump(next) a.loop(next) "},
        // A return from the only frame empties the stack.
        {"r", "nil", "nil", {}, {5, 3}, "a.loop(top) "},
    };
    for (const Case& c : cases) {
        // Init empties the stack and opens a fresh Lua state, so neither frames nor answers of the
        // previous case reach this one.
        manager.Init();
        manager.SetEventCallback(RecordEvent, this);
        manager.CallScript("script\\a.scb", "top");
        Answer("a:top", c.code, c.script, c.label);
        // Drops the events and the trace of the CallScript above, leaving what RunScript causes.
        TakeTrace();
        EXPECT_TRUE(manager.RunScript()) << c.code;
        EXPECT_EQ(Stack(), c.stack) << c.code;
        EXPECT_EQ(events, c.events) << c.code;
        EXPECT_EQ(TakeTrace(), c.trace) << c.code;
    }
    EXPECT_TRUE(manager.RunScript()); // an empty stack has nothing to run
}

// Popping "b" gives 5 and 3; going back into "a" gives 5 and 4 and runs its jump function again at
// the label it was left at, followed by its loop, all in one RunScript.
TEST_F(ScriptCallStackTest, AReturnGivesEventsFiveThreeFiveFour)
{
    manager.CallScript("script\\a.scb", "top");
    manager.CallScript("script\\b.scb", "sub");
    Answer("b:sub", "r", "nil", "nil");
    TakeTrace();
    EXPECT_TRUE(manager.RunScript());
    EXPECT_EQ(events, Events({5, 3, 5, 4}));
    EXPECT_EQ(TakeTrace(), "b.loop(sub) a.jump(top) a.loop(top) ");
    EXPECT_EQ(Stack(), Frames({"a:top"}));
}

// The frame of "b" is gone even though the callback answers 0, and RunScript still succeeds. The
// next run picks "a" up directly in its loop.
TEST_F(ScriptCallStackTest, AReturnStoppedByTheCallbackLeavesTheCallerWaiting)
{
    manager.CallScript("script\\a.scb", "top");
    manager.CallScript("script\\b.scb", "sub");
    Answer("b:sub", "r", "nil", "nil");
    returnAnswer = 0;
    TakeTrace();
    EXPECT_TRUE(manager.RunScript());
    EXPECT_EQ(events, Events({5, 3}));
    EXPECT_EQ(Stack(), Frames({"a:top"}));
    EXPECT_TRUE(manager.RunScript());
    EXPECT_EQ(TakeTrace(), "b.loop(sub) a.loop(top) "); // no entry function
}

// A nil script or label is an error where the code needs one, while the empty strings of the cases
// above are accepted. An empty code is logged as "?".
TEST_F(ScriptCallStackTest, UnusableAnswersAreErrorsUntilTheNextGoodCall)
{
    struct Case {
        const char* code;
        const char* script;
        const char* label;
        const char* line;
    };
    const Case cases[] = {
        {"x", "nil", "nil", "error: RunScript: result code error. x\r\n"},
        {"", "nil", "nil", "error: RunScript: result code error. ?\r\n"},
        {"c", "nil", "top", "error: RunScript: result code error. c\r\n"},
        {"j", "nil", "nil", "error: RunScript: result code error. j\r\n"},
        {"c", "missing", "top", "error: LoadScript: script is not found. "},
    };
    for (const Case& c : cases) {
        manager.Init();
        manager.CallScript("script\\a.scb", "top");
        Answer("a:top", c.code, c.script, c.label);
        ClearOutput();
        EXPECT_FALSE(manager.RunScript()) << c.code;
        EXPECT_TRUE(OutputHas(c.line)) << Output();
        EXPECT_EQ(ScriptErrorCount, 1);
        EXPECT_FALSE(manager.RunScript()) << c.code; // refuses until a call succeeds
        Run("x = 1");
        EXPECT_EQ(ScriptErrorCount, 0);
    }
}

// The label answers with a jump to itself, so no loop ever answers nil. The run gives up at 1000
// changes and counts a single error instead of hanging.
TEST_F(ScriptCallStackTest, ALoopThatNeverWaitsIsStopped)
{
    manager.CallScript("script\\a.scb", "top");
    Answer("a:top", "j", "nil", "top");
    ClearOutput();
    EXPECT_FALSE(manager.RunScript());
    EXPECT_TRUE(OutputHas("error: RunScript: too many script changes in one frame. 1000\r\n"));
    EXPECT_EQ(ScriptErrorCount, 1);
}

// The frame is pushed and both call events are sent although the jump function raises an error, so
// a false result from CallScript does not mean that the stack is unchanged.
TEST_F(ScriptCallStackTest, AFailingEntryFunctionKeepsItsFrame)
{
    WriteScript("c", "function _c_jump_(label) error('no entry') end");
    EXPECT_FALSE(manager.CallScript("script\\c.scb", "top"));
    EXPECT_EQ(Stack(), Frames({"c:top"}));
    EXPECT_EQ(events, Events({4, 1}));
}

TEST_F(ScriptCallStackTest, JumpingWithNoScriptFails)
{
    EXPECT_FALSE(manager.JumpScript("top"));
    EXPECT_TRUE(OutputHas("error: JumpScript: script is not found. [top]\r\n"));
}

TEST_F(ScriptCallStackTest, LabelExistsOnlyForABooleanTrue)
{
    // LoadScript runs the file without pushing a frame, which leaves the stack empty for the two
    // checks below.
    ASSERT_TRUE(manager.LoadScript("script\\a.scb"));
    Run("exists = true");
    EXPECT_FALSE(manager.LabelExists(nullptr, "top")); // empty stack
    EXPECT_FALSE(manager.LabelExists("script\\a.scb", "top"));

    manager.CallScript("script\\b.scb", "top");
    EXPECT_TRUE(manager.LabelExists(nullptr, "top"));
    EXPECT_TRUE(manager.LabelExists("SCRIPT\\B.SCB", "top"));
    EXPECT_TRUE(manager.LabelExists("script\\a.scb", "top")); // not on the stack: loaded and asked
    // 1 counts as true in Lua, but it is a number and not a boolean, so the label is taken as
    // missing.
    Run("exists = 1");
    EXPECT_FALSE(manager.LabelExists(nullptr, "top"));
    EXPECT_FALSE(manager.LabelExists("script\\none.scb", "top"));
}

TEST_F(ScriptCallStackTest, AScriptNameTooLongForItsFunctionsIsRefused)
{
    // The longest function name, the one for `_exist_`, would have 1 + 248 + 7 = 256 characters.
    // The refusal comes before a frame is pushed.
    const std::string name(248, 'n');
    WriteScript(name, "ran = true");
    EXPECT_FALSE(manager.CallScript("script\\" + name + ".scb", "top"));
    EXPECT_TRUE(OutputHas("error: CallScript: script name is too long. "));
    EXPECT_TRUE(manager.IsStackEmpty());
}

TEST(ScriptFrameTest, NamesAndIdentifiersComeFromTheFileName)
{
    struct Case {
        const char* path;
        const char* name;
        const char* identifier;
    };
    // The name is what follows the last slash of either kind, without its last extension. In the
    // identifier each byte other than an ASCII letter, digit or underscore becomes an underscore.
    // The Japanese cases need literals compiled to the double-byte encoding: in UTF-8 "表示" would
    // take six bytes and give six underscores.
    const Case cases[] = {
        {"script\\01_a-b.scb", "01_a-b", "01_a_b"},
        {"C:\\game/script/top.lua", "top", "top"},
        {"script\\x.y.scb", "x.y", "x_y"},
        {"noext", "noext", "noext"},
        {"script\\.scb", "", ""},
        // Two bytes per double-byte character; the trail byte of "表" is '\'.
        {"script\\表示.scb", "表示", "____"},
        {"script\\アイ.scb", "アイ", "____"}, // trail bytes that read as 'A' and 'C'
        {"script\\ｱ1.scb", "ｱ1", "_1"},        // half-width katakana: one byte
    };
    for (const Case& c : cases) {
        const ScriptFrame frame = MakeScriptFrame(c.path, "top");
        EXPECT_EQ(frame.name, c.name) << c.path;
        EXPECT_EQ(frame.identifier, c.identifier) << c.path;
    }
    EXPECT_EQ(ScriptNameFromPath(std::string(300, 'n')).size(), 255u);
    EXPECT_EQ(ScriptNameFromPath(std::string(254, 'n') + "表").size(), 254u); // never half a character
}

} // namespace
