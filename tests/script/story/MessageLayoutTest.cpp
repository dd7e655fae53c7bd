/*
 * Checks how script text becomes display lines: wrapping, indents, ruby, inserted words and the
 * automatic page wait. LayoutMessageLine sends one display line per call to a sink, here one that
 * records the calls, and reports how much text it consumed. g_MessageLineCount carries the page's
 * progress between calls, so a test sets it to -1 to begin a new page. The later tests go through
 * _name and _text, which also write to the message log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/VariableStore.h"
#include "script/story/MessageLayout.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageText.h"
#include "script/story/MessageWindowState.h"
#include "core/Settings.h"
#include "tests/script/story/StoryFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// Keeps the position and text of each drawing call in order. The colour is dropped, so no test
// here checks it.
struct Glyphs final : GlyphSink {
    struct Line {
        int x, y;
        std::string text;
    };
    std::vector<Line> lines;
    std::vector<Line> ruby;
    int clears = 0;
    void DrawLine(int x, int y, D3DCOLOR, const char* text) override { lines.push_back({x, y, text}); }
    void DrawRuby(int x, int y, D3DCOLOR, const char* character) override { ruby.push_back({x, y, character}); }
    void ClearText() override { ++clears; }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Line& line : lines)
            texts.push_back(line.text);
        return texts;
    }
};

class MessageLayoutTest : public StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        context.sink = &glyphs;
        g_MessageLineCount = -1;
    }

    // Every display line of one script line, as _text lays them out.
    bool LayOut(const std::string& text)
    {
        // A count of zero or below means that the page has no line yet, so the first display line
        // starts it.
        bool newPage = g_MessageLineCount <= 0;
        bool printable = true;
        // The layout call stands before "&& printable" so that it still runs after a bad line. The
        // other way round, consumed would stop growing and the loop would not end.
        for (size_t consumed = 0; consumed < text.size();)
            printable = LayoutMessageLine(context, text.c_str(), &consumed, &newPage, false) && printable;
        return printable;
    }

    Glyphs glyphs;
    MessageLayoutContext context;
};

// The full-width space that opens most lines. It takes two bytes of the line's width.
const std::string kIndent = "　";

// A line holds 58 bytes, 2 of indent and 56 of text, so 61 letters split into 56 and 5. A single
// full stop may hang past the edge, but two forbidden characters in a row both go to the next
// line.
TEST_F(MessageLayoutTest, LinesBreakAtTheWidthWithTheLineStartRules)
{
    const std::string letters61(61, 'a');
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"61 letters: the indent counts toward 58 bytes", letters61,
         {kIndent + std::string(56, 'a'), kIndent + std::string(5, 'a')}},
        {"a full stop at the wrap hangs", std::string(56, 'b') + "。c",
         {kIndent + std::string(56, 'b') + "。", kIndent + "c"}},
        {"two forbidden characters do not hang together", std::string(56, 'b') + "。」c",
         {kIndent + std::string(56, 'b'), kIndent + "。」c"}},
        {"an opening bracket takes no indent", "「はい」", {"「はい」"}},
        {"escaped and real line breaks", "ab\\ncd\\r\\nef\r\ngh\ni", {kIndent + "ab", kIndent + "cd", kIndent + "ef",
                                                                   kIndent + "gh", kIndent + "i"}},
    };
    for (const auto& c : cases) {
        glyphs.lines.clear();
        g_MessageLineCount = -1;
        EXPECT_TRUE(LayOut(c.text)) << c.name;
        EXPECT_EQ(glyphs.Texts(), c.lines) << c.name;
    }
}

TEST_F(MessageLayoutTest, LinesStepDownByTheLineHeight)
{
    LayOut(std::string(61, 'a'));
    ASSERT_EQ(glyphs.lines.size(), 2u);
    // The line starts one cell left of nameX, so after the indent the first letter stands at nameX
    // itself.
    EXPECT_EQ(glyphs.lines[0].x, context.nameX - context.lineCell);
    EXPECT_EQ(glyphs.lines[0].y, context.textTop + 11);
    EXPECT_EQ(glyphs.lines[1].y - glyphs.lines[0].y, context.lineHeight);
    EXPECT_EQ(g_MessageLineCount, 2);
    EXPECT_EQ(glyphs.clears, 1) << "only the page's first line clears";
}

// With a face shown a line holds 46 bytes, 2 of indent and 44 of text, and starts six cells
// further right: nameX + 5 cells instead of nameX - 1.
TEST_F(MessageLayoutTest, AFaceNarrowsTheLinesAndMovesTextAndNameRight)
{
    context.faceShown = true;
    LayOut(std::string(61, 'a'));
    ASSERT_EQ(glyphs.lines.size(), 2u);
    EXPECT_EQ(glyphs.lines[0].text, kIndent + std::string(44, 'a')); // 24 cells: 46 bytes
    EXPECT_EQ(glyphs.lines[0].x, context.nameX + 5 * context.lineCell);

    size_t consumed = 0;
    bool newPage = false;
    LayoutMessageLine(context, "Mina", &consumed, &newPage, true);
    EXPECT_EQ(glyphs.lines.back().x, context.nameX + 6 * context.lineCell);
    EXPECT_EQ(glyphs.lines.back().y, context.nameRow);
    EXPECT_EQ(consumed, 0u) << "a name consumes nothing of the text";
}

TEST_F(MessageLayoutTest, RubyCountsOnlyItsBaseAndDrawsOverIt)
{
    // The base is 4 bytes, and 4 + 52 letters fill the 56 bytes of text, so "bc" wraps. Had the
    // braces or the reading counted, the break would come earlier.
    LayOut("{冒険/ぼうけん}" + std::string(52, 'a') + "bc");
    ASSERT_EQ(glyphs.lines.size(), 2u);
    EXPECT_EQ(glyphs.lines[0].text, kIndent + "冒険" + std::string(52, 'a'));
    ASSERT_EQ(glyphs.ruby.size(), 4u);
    EXPECT_EQ(glyphs.ruby[0].text, "ぼ");
    // Four ruby characters spread over two base cells (44 pixels) from the
    // base start (the indent's cell after the line start): ends at 11, 22, 33, 44.
    const int baseX = glyphs.lines[0].x + context.lineCell;
    EXPECT_EQ(glyphs.ruby[0].x, baseX + 11 - 11);
    EXPECT_EQ(glyphs.ruby[3].x, baseX + 44 - 11);
    EXPECT_EQ(glyphs.ruby[0].y, glyphs.lines[0].y + 1 - 8);

    // Assigning a fresh value keeps the object's address, so context.sink still points to it.
    glyphs = Glyphs{};
    // With ruby switched off the reading is dropped, but the base is still drawn without its
    // markup.
    g_MsgUseRuby = 0;
    g_MessageLineCount = -1;
    LayOut("{冒険/ぼうけん}");
    EXPECT_TRUE(glyphs.ruby.empty());
    EXPECT_EQ(glyphs.Texts(), std::vector<std::string>({kIndent + "冒険"}));
}

// A base of 60 bytes fits no line of 56, so the markup is laid out as ordinary text, brace
// included: "{" and 55 letters, then 5 letters and "/x}".
TEST_F(MessageLayoutTest, RubyTooLongForAnyLineIsPlainText)
{
    const std::string base(60, 'a');
    LayOut("{" + base + "/x}");
    ASSERT_EQ(glyphs.lines.size(), 2u);
    EXPECT_EQ(glyphs.lines[0].text, kIndent + "{" + std::string(55, 'a'));
    EXPECT_EQ(glyphs.lines[1].text, kIndent + std::string(5, 'a') + "/x}");
    EXPECT_TRUE(glyphs.ruby.empty());
}

TEST_F(MessageLayoutTest, WideRubyIsCentredOverItsBase)
{
    LayOut("{a/abcdefgh}");
    ASSERT_EQ(glyphs.ruby.size(), 8u);
    const int baseX = glyphs.lines[0].x + context.lineCell;
    // Base 11 pixels, ruby 8 x 4: starts (11 - 32) / 2 = -10 from the base.
    EXPECT_EQ(glyphs.ruby[0].x, baseX - 10);
    // Ruby wider than its base is set solid at 4 pixels a letter, not spread. The half in -21 / 2
    // is cut toward zero, which gives -10 and not -11.
    EXPECT_EQ(glyphs.ruby[1].x - glyphs.ruby[0].x, 4);
}

TEST_F(MessageLayoutTest, UnfinishedMarkupAndStrayBytesStayInsideTheText)
{
    // Incomplete markup is drawn as written and counts as printable. A lead byte without its
    // second byte, or a control byte, becomes a space and makes the result false. The literal
    // "a\x01" "b" is split because the b would otherwise be read as part of the hex number.
    const struct {
        const char* name;
        std::string text;
        std::string line;
        bool printable;
    } cases[] = {
        {"ruby without its slash", "{abc", kIndent + "{abc", true},
        {"ruby without its closing brace", "{ab/cd", kIndent + "{ab/cd", true},
        {"a number sign at the end", "ab#", kIndent + "ab#", true},
        {"a lead byte at the end", "ab\x82", kIndent + "ab ", false},
        {"a control byte", "a\x01" "b", kIndent + "a b", false},
    };
    for (const auto& c : cases) {
        glyphs.lines.clear();
        g_MessageLineCount = -1;
        EXPECT_EQ(LayOut(c.text), c.printable) << c.name;
        EXPECT_EQ(glyphs.Texts(), std::vector<std::string>({c.line})) << c.name;
        EXPECT_TRUE(glyphs.ruby.empty()) << c.name;
    }
}

TEST_F(MessageLayoutTest, ANumberSignAndDigitInsertsTheGlobalWord)
{
    SetVar("Code", 1234);
    LayOut("x#1y");
    EXPECT_EQ(glyphs.Texts(), std::vector<std::string>({kIndent + "x1234y"}));
}

TEST_F(MessageLayoutTest, TheAutoWaitGrowsWithTheLineOrIsOneWithoutAVoice)
{
    g_MsgAutoInterval = 1000;
    g_MsgAutoUnit = 60;
    LayOut("abcd"); // 6 bytes with the indent
    // 1000 + 6 * 60 / 2 = 1180 ms, so the two bytes of the indent lengthen the wait too.
    EXPECT_EQ(g_PageAutoWait, 1000u + 6 * 60 / 2);

    g_MsgAutoNoVoiceToSkip = 1;
    g_MessageLineCount = -1;
    LayOut("abcd");
    EXPECT_EQ(g_PageAutoWait, 1u);
}

// The drawn line has a space in place of the control byte, while the log record and the warning
// keep the text as the script gave it.
TEST_F(MessageLayoutTest, TextRecordsTheLineAndWarnsOfUnprintableBytes)
{
    SetMessageSinkOverride(&glyphs);
    LogCapture log;
    _name("Mina");
    EXPECT_FALSE(_text("a\x01z"));
    EXPECT_TRUE(log.Contains("script:_text: warning. a\x01z"));
    EXPECT_EQ(glyphs.lines.front().text, "Mina");
    EXPECT_EQ(glyphs.lines.back().text, kIndent + "a z");
    EXPECT_EQ(g_MessageLog.current.name, "Mina");
    EXPECT_EQ(g_MessageLog.current.lines, std::vector<std::string>({"a\x01z"}));
    // The override points to a member of this fixture, so it is taken back before the test ends.
    SetMessageSinkOverride(nullptr);
}

// The growth is at least one interval here, so the total is 1000 + 1000. The plain layout call in
// the test of the growing wait has no such minimum and stays at 1180.
TEST_F(MessageLayoutTest, APageOfTextWaitsAtLeastTheAutoInterval)
{
    SetMessageSinkOverride(&glyphs);
    g_MsgAutoInterval = 1000;
    g_MsgAutoUnit = 1;
    _name("");
    _text("ab");
    // 4 bytes x 1 / 2 = 2 ms of growth, raised to the interval.
    EXPECT_EQ(g_PageAutoWait, 2000u);
    SetMessageSinkOverride(nullptr);
}

// Runs without the fixture, so it clears the global log itself at both ends.
TEST(MessageRecordTest, BlankMessagesWithoutVoiceNeverReachTheLog)
{
    ClearMessageLog();
    AddMessageLine("　 \t\r\n");
    CommitMessage();
    EXPECT_TRUE(g_MessageLog.records.empty());
    AddMessageLine("　");
    AddMessageVoice("v001");
    CommitMessage();
    EXPECT_EQ(g_MessageLog.records.size(), 1u);
    AddMessageLine("building");
    // Stores a finished record directly and leaves the message still being built untouched:
    // "building" stays current while "other" becomes the newest record.
    RecordMessage("other", false, "Ann", false, "", false, "", false);
    EXPECT_EQ(g_MessageLog.records.back().lines, std::vector<std::string>({"other"}));
    EXPECT_EQ(g_MessageLog.current.lines, std::vector<std::string>({"building"}));
    ClearMessageLog();
}

} // namespace
