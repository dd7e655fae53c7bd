/*
 * Checks the text form of input scripts and their replay. The parser tests turn script text into
 * ScriptedInput records, each a frame number with the message, wParam and lParam of one window
 * message, or into an error that begins with the number of the bad line. The replay tests parse a
 * short script, install it with SetScriptedInput and call DeliverScriptedInput with frame numbers,
 * then look at the pointer, the window's queue and the polled keyboard. The installed script is
 * shared state, so each replay test ends by installing an empty one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/DIApplication.h"
#include "platform/dinput/InputFeed.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Pointer.h"
#include "shell/InputReplay.h"
#include "shell/InputScript.h"
#include "tests/support/platform/TestWindow.h"

namespace {

// As Windows packs it: two 16-bit halves, zero-extended.
LPARAM Point(int x, int y) { return static_cast<LPARAM>(static_cast<uint32_t>((y & 0xFFFF) << 16 | (x & 0xFFFF))); }

TEST(InputScriptTest, EachLineBecomesTheWindowMessageOfItsEvent)
{
    // Line ends are CRLF and LF mixed, and the last line has none; every form has to parse.
    const std::string script =
        "# a comment line, then a blank one\r\n"
        "\r\n"
        "1 key down RETURN   # trailing comment\r\n"
        "1 key up up\n"
        "2 move 300 -20\n"
        "2 button down left\n"
        "4 button down right\n"
        "4 wheel -120\n"
        "5 button up left\n"
        "6 key down 0x9D\n"
        "7 type fin\n"
        "8 type \x82\xa0\n"
        "9 command 40012";
    std::vector<ScriptedInput> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script, &events, &error)) << error;

    // A key's lParam has the repeat count 1 in its low half, the scan code from bit 16 and bit 24
    // for extended keys; a release adds the two top bits. So 0x9D becomes 0x1D with bit 24, and as
    // a bare number it has no virtual key: wParam is 0. Button and wheel lines carry no position
    // and take that of the last move. The mouse wParam tells the buttons held after the event: 1,
    // then 3 with the right one added, then 2. A wheel delta of -120 is 0xFF88 in the high half.
    // Typed text gives one WM_CHAR per byte.
    const std::vector<ScriptedInput> expected = {
        {1, WM_KEYDOWN, 0x0D, 1 | DIK_RETURN << 16},
        {1, WM_KEYUP, 0x26, static_cast<LPARAM>(1 | (DIK_UP & 0x7F) << 16 | 1 << 24 | 0xC0000000)},
        {2, WM_MOUSEMOVE, 0, Point(300, -20)},
        {2, WM_LBUTTONDOWN, 0x01, Point(300, -20)},
        {4, WM_RBUTTONDOWN, 0x03, Point(300, -20)},
        {4, WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF88) << 16 | 0x03, Point(300, -20)},
        {5, WM_LBUTTONUP, 0x02, Point(300, -20)},
        {6, WM_KEYDOWN, 0, 1 | 0x1D << 16 | 1 << 24},
        {7, WM_CHAR, 'f', 1},
        {7, WM_CHAR, 'i', 1},
        {7, WM_CHAR, 'n', 1},
        {8, WM_CHAR, 0x82, 1},
        {8, WM_CHAR, 0xA0, 1},
        {9, WM_COMMAND, 40012, 0},
    };
    // Fatal on purpose: the loop indexes events by the size of expected and would read past the
    // end of a shorter result.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].frame, expected[i].frame);
        EXPECT_EQ(events[i].message, expected[i].message);
        EXPECT_EQ(events[i].wParam, expected[i].wParam);
        EXPECT_EQ(events[i].lParam, expected[i].lParam);
    }
}

TEST(InputScriptTest, ABadLineIsRefusedWithItsNumber)
{
    // The error is only the beginning of the expected message; the rest of its wording is free.
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"x key down Z", "line 1: the frame"},
        {"0 key down Z", "line 1: the frame"},
        {"100000001 key down Z", "line 1: the frame"},
        {"3 key down Z\n\n2 key up Z", "line 3: frames must not go back"},
        {"1 key push Z", "line 1: a key goes down or up"},
        {"1 key down NOPE", "line 1: unknown key NOPE"},
        {"1 key down 0x00", "line 1: unknown key"},
        {"1 key down Z extra", "line 1: expected key"},
        {"1 move 10", "line 1: expected key"},
        {"1 move 10 40000", "line 1: a position"},
        {"1 button down side", "line 1: a button is"},
        {"1 wheel 99999999999999", "line 1: a wheel delta"},
        {"1 jump", "line 1: expected key"},
        {"1 type", "line 1: expected key"},
        {"1 type two words", "line 1: expected key"},
        {"1 command", "line 1: expected key"},
        {"1 command 0", "line 1: a command is"},
        {"1 command 65536", "line 1: a command is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Starts with a leftover event, so that the last check proves a refused script empties the
        // list.
        std::vector<ScriptedInput> events = {{1, 0, 0, 0}};
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.script, &events, &error));
        // rfind from position 0 can only match at the very start, which makes this a "begins with"
        // test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(events.empty());
    }
}

TEST(InputScriptTest, AMissingFileIsRefused)
{
    std::vector<ScriptedInput> events;
    std::string error;
    // Nothing is said about a line here, since none was read; the test asks only for some text.
    EXPECT_FALSE(LoadInputScript("/nonexistent/input.txt", &events, &error));
    EXPECT_FALSE(error.empty());
}

// A replayed move puts the pointer there too, so code that asks where the
// pointer is agrees with the message.
TEST(InputReplayTest, MovesMoveThePointer)
{
    TestWindow window;
    std::vector<ScriptedInput> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("1 move 123 45\n", &events, &error));
    SetScriptedInput(events);
    EXPECT_TRUE(DeliverScriptedInput(1, window.Handle()));
    POINT pointer{};
    // The script gives client coordinates and GetCursorPos screen coordinates, so the point is
    // converted back before it is compared.
    GetCursorPos(&pointer);
    ScreenToClient(window.Handle(), &pointer);
    EXPECT_EQ(pointer.x, 123);
    EXPECT_EQ(pointer.y, 45);
    MSG message;
    // Takes the delivered messages out of the window's queue, so that none is left behind when the
    // window goes.
    while (PeekMessageA(&message, window.Handle(), 0, 0, PM_REMOVE)) {
    }
    SetScriptedInput({});
}

// The replay reaches both the window's queue and the keyboard state, each
// event once, before the frame it belongs to.
TEST(InputReplayTest, EventsReachTheWindowAndTheKeyboardBeforeTheirFrame)
{
    TestWindow window;
    platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    ASSERT_EQ(CreateDIApplication(nullptr), S_OK);
    ASSERT_EQ(g_DIApplication->SetKeyboardDevice(window.Handle(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), S_OK);

    std::vector<ScriptedInput> events;
    std::string error;
    ASSERT_TRUE(ParseInputScript("2 key down SPACE\n4 key up SPACE\n", &events, &error));
    SetScriptedInput(events);

    MSG message;
    // The result tells whether anything was due: nothing at frame 1, the key press at frame 2,
    // nothing when frame 2 is asked for again.
    EXPECT_FALSE(DeliverScriptedInput(1, window.Handle()));
    EXPECT_TRUE(DeliverScriptedInput(2, window.Handle()));
    EXPECT_FALSE(DeliverScriptedInput(2, window.Handle())) << "delivered once";
    // Removed from the queue, not just looked at, or the later peek would find this key press
    // again instead of the release.
    ASSERT_TRUE(PeekMessageA(&message, window.Handle(), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    EXPECT_EQ(message.wParam, 0x20u);
    // The keys array changes only through Poll, so each delivery needs one before the state is
    // read; 0x80 is DirectInput's mark for a key that is down.
    g_DIApplication->Poll(kInputAll);
    EXPECT_EQ(g_DIApplication->keys[DIK_SPACE], 0x80);

    // Everything up to the given frame is due: the release written for frame 4 is delivered at
    // frame 5.
    EXPECT_TRUE(DeliverScriptedInput(5, window.Handle())) << "a frame skipped still gets its events";
    ASSERT_TRUE(PeekMessageA(&message, window.Handle(), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYUP);
    g_DIApplication->Poll(kInputAll);
    EXPECT_EQ(g_DIApplication->keys[DIK_SPACE], 0);

    SetScriptedInput({});
    DeleteDIApplication(g_DIApplication);
    g_DIApplication = nullptr;
}

} // namespace
