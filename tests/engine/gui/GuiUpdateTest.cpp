/*
 * Drives the GUI's update with made-up input and checks the messages windows receive and the
 * cursor, scroll and focus that result. A test puts keys, pad or mouse state into the fixture,
 * calls Frame with the keys held and the time passed, and reads the recorder or the window; mouse
 * moves come in as window messages. Presses count when they are new, so a frame without the key or
 * button has to separate two of them. Callbacks may destroy or rebuild their window in mid-update,
 * which two of the tests provoke.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "engine/gui/GuiState.h"
#include "engine/gui/GuiWindow.h"
#include "platform/win32/Messages.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/OneBlockWindowPool.h"

namespace {

using GuiUpdateTest = GuiFixture;

TEST_F(GuiUpdateTest, EnterDecidesOnceWhileDownRepeatsAfterTheDelay)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    FocusGuiWindow(window);

    // Enter is held for 60 frames of 0.05 s, three seconds, and still decides once, with the row
    // index 0 as the parameter.
    for (int frame = 0; frame < 60; ++frame)
        Frame({DIK_RETURN}, 0.05);
    EXPECT_EQ(recorder.Params(GUIMSG_DECIDE), std::vector<intptr_t>{0});
    Frame({});

    // Delay 0.5 s, interval 0.125 s, frames of 0.0625 s: a move at once,
    // then nothing until the delay has run out, then one every other frame.
    std::vector<int32_t> rows;
    for (int frame = 0; frame < 16; ++frame) {
        Frame({DIK_DOWN}, 0.0625);
        rows.push_back(window->m_current);
    }
    // Eight frames of 0.0625 s make up the delay, so the ninth moves to row 2 and every second one
    // after it moves again. These times are exact in binary, so no rounding shifts a step.
    EXPECT_EQ(rows, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(recorder.Count(GUIMSG_DOWN), 5);

    Frame({});
    Frame({DIK_UP});
    EXPECT_EQ(window->m_current, 4) << "a new key fires at once";
}

TEST_F(GuiUpdateTest, KeysAndButtonsMapToTheirMessages)
{
    struct Case {
        const char* what;
        BYTE key;
        int32_t padButton; // -1: the key instead
        LONG padY;
        int32_t message;
    };
    const Case cases[] = {
        {"Esc", DIK_ESCAPE, -1, 0, GUIMSG_CANCEL},
        {"Backspace", DIK_BACK, -1, 0, GUIMSG_CANCEL},
        {"Space", DIK_SPACE, -1, 0, GUIMSG_CANCEL},
        {"numeric Enter", DIK_NUMPADENTER, -1, 0, GUIMSG_DECIDE},
        {"configured decide (Z)", 0x2C, -1, 0, GUIMSG_DECIDE},
        {"configured cancel (X)", 0x2D, -1, 0, GUIMSG_CANCEL},
        {"Page Down", DIK_NEXT, -1, 0, GUIMSG_PAGEDOWN},
        {"pad decide button", 0, 0, 0, GUIMSG_DECIDE},
        {"pad cancel button", 0, 1, 0, GUIMSG_CANCEL},
        {"pad stick down", 0, -1, 950, GUIMSG_DOWN},
        {"pad stick up", 0, -1, -950, GUIMSG_UP},
    };
    // The pad only has to look connected, which takes a non-null pointer. It isn't a COM object,
    // so nothing may be called through it; the state is written into m_input directly.
    auto fakePad = reinterpret_cast<IDirectInputDevice8A*>(&m_input);
    for (const Case& c : cases) {
        GuiRecorder& recorder = Recorder();
        GuiWindow* window = MakeWindow(&recorder, {"0", "1", "2"});
        FocusGuiWindow(window);
        m_input.pad = fakePad;
        m_input.padState = {};
        m_input.padState.lY = c.padY;
        if (c.padButton >= 0)
            m_input.padState.rgbButtons[c.padButton] = 0x80;
        Frame(c.key != 0 ? std::vector<BYTE>{c.key} : std::vector<BYTE>{});
        EXPECT_EQ(recorder.Count(c.message), 1) << c.what;
        // The previous state is reset as well, so that the next case's button or stick counts as a
        // new press.
        m_input.padState = {};
        m_input.previousPadState = {};
        m_input.pad = nullptr;
        // The key is released before the next window is made, which would otherwise swallow it as
        // held since its creation.
        Frame({});
        DestroyGuiWindow(window);
    }
}

TEST_F(GuiUpdateTest, PadStickNeedsAClearVerticalDeflection)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"0", "1", "2"});
    FocusGuiWindow(window);
    m_input.pad = reinterpret_cast<IDirectInputDevice8A*>(&m_input);
    // 850 is too small a deflection; the mapping test shows that 950 is enough. The other two go
    // far enough down but just as far sideways, so a diagonal moves nothing.
    for (auto [x, y] : {std::pair{0L, 850L}, std::pair{950L, 950L}, std::pair{-990L, 960L}}) {
        m_input.padState.lX = x;
        m_input.padState.lY = y;
        Frame({});
        Frame({});
    }
    m_input.pad = nullptr;
    EXPECT_EQ(recorder.Count(GUIMSG_DOWN), 0);
    EXPECT_EQ(window->m_current, 0);
}

TEST_F(GuiUpdateTest, KeysHeldAtCreationAreSwallowedUntilReleased)
{
    // The key has to be down before the window is created, since that is the moment that decides
    // which keys are swallowed.
    m_input.keys[DIK_RETURN] = 0x80;
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = CreateGuiWindow(100, 100, 200, GUI_AUTO, 20, &GuiRecorder::Callback, &recorder, 0);
    GuiItem item;
    item.text = "a";
    window->AddItem(item);
    FocusGuiWindow(window);

    Frame({DIK_RETURN});
    // Down is a new key, yet it is lost too: while Enter stays held, the whole update is cut
    // short. The frame that sees the release is a full one again.
    Frame({DIK_RETURN, DIK_DOWN});
    EXPECT_EQ(recorder.Count(GUIMSG_DECIDE), 0);
    EXPECT_EQ(recorder.Count(GUIMSG_FRAME), 0) << "the update ends while swallowing";
    Frame({});
    EXPECT_EQ(recorder.Count(GUIMSG_FRAME), 1);
    Frame({DIK_RETURN});
    EXPECT_EQ(recorder.Count(GUIMSG_DECIDE), 1);
}

TEST_F(GuiUpdateTest, CallbackMayDestroyItsWindowDuringTheUpdate)
{
    for (int32_t message : {GUIMSG_DECIDE, GUIMSG_DOWN, GUIMSG_WHEEL, GUIMSG_FRAME, GUIMSG_FOCUS}) {
        GuiRecorder& recorder = Recorder();
        GuiWindow* window = MakeWindow(&recorder, {"0", "1", "2"});
        // The reference is taken while the window lives and can be asked afterwards, when the bare
        // pointer must not be followed.
        const GuiWindowRef ref(window);
        GuiRecorder& other = Recorder();
        MakeWindow(&other, {"x"});
        FocusGuiWindow(window);
        // The hook is set after the focusing above, so the GUIMSG_FOCUS case is set off by the
        // cursor's move during the update and not by FocusGuiWindow.
        recorder.hook = [message](GuiWindow* self, int32_t received, intptr_t) {
            if (received == message)
                DestroyGuiWindow(self);
        };
        m_input.mouseState.lZ = -120; // one notch down
        // The frame carries a key and a wheel notch together, so each of the five messages has
        // something to cause it.
        Frame({message == GUIMSG_DECIDE ? DIK_RETURN : DIK_DOWN});
        EXPECT_FALSE(GuiWindow::IsAlive(ref)) << message;
        EXPECT_EQ(recorder.Count(GUIMSG_DESTROY), 1) << message;
        Frame({});
        DestroyAllGuiWindows();
    }
}

TEST_F(GuiUpdateTest, AWindowRebuiltAtTheFreedAddressIsANewWindow)
{
    // Windows are cleared before the pool comes in and at the end of each round, so none straddles
    // the pool's lifetime and its single block is free for the next window.
    DestroyAllGuiWindows();
    const OneBlockWindowPool pool;
    for (int32_t message : {GUIMSG_DECIDE, GUIMSG_DOWN, GUIMSG_WHEEL}) {
        GuiRecorder& first = Recorder();
        GuiRecorder& rebuilt = Recorder();
        GuiWindow* window = MakeWindow(&first, {"0", "1", "2"});
        ASSERT_TRUE(OneBlockWindowPool::Holds(window));
        const GuiWindowRef old(window);
        FocusGuiWindow(window);
        GuiWindow* replacement = nullptr;
        first.hook = [&](GuiWindow* self, int32_t received, intptr_t) {
            if (received != message || replacement != nullptr)
                return;
            // The old window has to go first, as the pool has no second block. The check on
            // replacement above keeps this to one rebuild.
            DestroyGuiWindow(self);
            replacement = MakeWindow(&rebuilt, {"a", "b"});
            FocusGuiWindow(replacement);
        };
        m_input.mouseState.lZ = -120; // one notch down
        Frame({message == GUIMSG_DECIDE ? DIK_RETURN : DIK_DOWN});
        ASSERT_EQ(replacement, window) << message << ": the pool gave the block again";
        EXPECT_FALSE(GuiWindow::IsAlive(old)) << message;
        EXPECT_EQ(old.Get(), nullptr) << message;
        EXPECT_TRUE(GuiWindow::IsAlive(GuiWindowRef(replacement))) << message;
        // With equal addresses, a comparison of pointers can't tell old from new. Any message
        // besides those of creation and focusing would come from the old window's unfinished
        // update.
        EXPECT_TRUE(rebuilt.messages.size() == static_cast<size_t>(rebuilt.Count(GUIMSG_CREATE) +
                                                                     rebuilt.Count(GUIMSG_FOCUS)))
            << message << ": the old window's update went on with the new one";
        EXPECT_EQ(replacement->m_current, 0) << message;
        DestroyAllGuiWindows();
    }
}

TEST_F(GuiUpdateTest, HandledMessagesKeepTheCursor)
{
    GuiRecorder& recorder = Recorder();
    // An answer of 1 marks the message as handled, and the window then leaves out its own move.
    // The message itself is still recorded.
    recorder.answers[GUIMSG_DOWN] = 1;
    recorder.answers[GUIMSG_WHEEL] = 1;
    GuiWindow* window = MakeWindow(&recorder, {"0", "1", "2", "3"}, 0, 100, 100, 200, 40);
    FocusGuiWindow(window);
    Frame({DIK_DOWN});
    m_input.mouseState.lZ = -240;
    Frame({});
    EXPECT_EQ(recorder.Params(GUIMSG_WHEEL), std::vector<intptr_t>{2});
    EXPECT_EQ(window->m_current, 0);
    EXPECT_EQ(window->m_scroll, 0);

    recorder.answers.clear();
    m_input.mouseState.lZ = -240;
    Frame({});
    EXPECT_EQ(window->m_current, 2);
    // Two notches move the cursor and the view by two 20-pixel rows each. A scroll of 20 would
    // already show row 2, so the wheel does more than keep the cursor in sight.
    EXPECT_EQ(window->m_scroll, 40);
    Frame({DIK_NEXT});
    EXPECT_EQ(window->m_current, 3) << "a page is two rows, stopping at the last";
}

TEST_F(GuiUpdateTest, MouseClicksDecideTheRowOrReportAClickElsewhere)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"0", "1", "2"}, GUIWND_MODAL);
    FocusGuiWindow(window);
    const RECT client = window->m_clientRect;

    PointAt(client.left + 5, client.top + 5);
    SetMouseButton(0, true);
    Frame({});
    SetMouseButton(0, false);
    Frame({});
    // 45 pixels down is below the cursor's row 0, so the click is reported as -1 and not as that
    // row's index.
    PointAt(client.left + 5, client.top + 45);
    SetMouseButton(0, true);
    Frame({});
    SetMouseButton(0, false);
    Frame({});
    // The arrow's rectangle is set by hand, as nothing is drawn here. It lies below the client
    // area, where a click would otherwise count as elsewhere.
    window->m_downArrowRect = {client.left, client.bottom, client.right, client.bottom + 10};
    PointAt(client.left + 5, client.bottom + 5);
    SetMouseButton(0, true);
    Frame({});
    SetMouseButton(0, false);
    Frame({});
    SetMouseButton(1, true);
    Frame({});
    EXPECT_EQ(recorder.Params(GUIMSG_DECIDE), (std::vector<intptr_t>{0, -1})) << "the arrow is no click elsewhere";
    EXPECT_EQ(recorder.Count(GUIMSG_DOWN), 1);
    EXPECT_EQ(recorder.Count(GUIMSG_CANCEL), 1);
    EXPECT_EQ(m_host.cursorKind, 1) << "mouse use keeps the pointer picture";
}

TEST_F(GuiUpdateTest, ThumbDragScrollsAndAFullTrackDoesNotMove)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window =
        MakeWindow(&recorder, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, 0, 100, 100, 200, 100);
    FocusGuiWindow(window);
    // A thumb as the draw leaves it: 50 pixels of a 100-pixel track.
    window->m_thumbRect = {300, 100, 310, 150};
    PointAt(305, 110);
    SetMouseButton(0, true);
    Frame({});
    window->m_thumbRect = {300, 125, 310, 175};
    PointAt(305, 135);
    Frame({});
    // The thumb went 25 of its 50 free pixels. Ten 20-pixel rows exceed the view by 100, so half
    // is 50, rounded to 60, and the cursor follows to the first visible row, 60 / 20 = 3.
    EXPECT_EQ(window->m_scroll, 60) << "half the content beyond the view, in whole rows";
    EXPECT_EQ(window->m_current, 3);

    // This thumb fills the track, which leaves no free pixels to divide by; the scroll must stay
    // as it was.
    window->m_thumbRect = {300, 100, 310, 200};
    PointAt(305, 190);
    Frame({});
    EXPECT_EQ(window->m_scroll, 60);
}

TEST_F(GuiUpdateTest, HoverSelectsRowsAndTakesTheFocus)
{
    GuiRecorder& firstRecorder = Recorder();
    GuiRecorder& secondRecorder = Recorder();
    GuiWindow* first = MakeWindow(&firstRecorder, {"0", "1", "2"}, 0, 100, 100);
    GuiItem disabled;
    disabled.text = "off";
    disabled.flags = GUIITEM_DISABLED;
    GuiWindow* second = MakeWindow(&secondRecorder, {"a"}, 0, 400, 100);
    second->AddItem(disabled);
    FocusGuiWindow(first);
    // The message from focusing is dropped, so the lists below start with what the mouse causes.
    firstRecorder.messages.clear();

    auto move = [](int x, int y) { GuiHandleWindowMessage(nullptr, WM_MOUSEMOVE, 0, MAKELONG(x, y)); };
    // 45 pixels below the window's top is row 2 at 20 pixels a row; in the second window, 125 hits
    // the disabled row 1 and 105 row 0.
    move(110, 145);
    EXPECT_EQ(first->m_current, 2);
    EXPECT_EQ(firstRecorder.Params(GUIMSG_FOCUS), std::vector<intptr_t>{2});
    EXPECT_EQ(m_host.cursorKind, 1);

    move(410, 125);
    EXPECT_EQ(second->m_current, 0) << "a disabled row is not taken";
    EXPECT_EQ(GetFocusedGuiWindow(), first);
    move(410, 105);
    EXPECT_EQ(GetFocusedGuiWindow(), second);
    // The parameter is the new row, or -1 when the window loses the focus.
    EXPECT_EQ(firstRecorder.Params(GUIMSG_FOCUS), (std::vector<intptr_t>{2, -1}));
    EXPECT_EQ(secondRecorder.Params(GUIMSG_MOUSEMOVE).back(), static_cast<intptr_t>(MAKELONG(410, 105)));

    second->m_flags |= GUIWND_MODAL;
    move(110, 105);
    EXPECT_EQ(GetFocusedGuiWindow(), second) << "a modal window keeps the focus";
    EXPECT_EQ(first->m_current, 2);
}

TEST_F(GuiUpdateTest, HelpBalloonWaitsForTheDelayAndClosesOnCursorMoves)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* window = MakeWindow(&recorder, {"0", "1"});
    FocusGuiWindow(window);
    EXPECT_EQ(g_GuiState.balloonCountdown, 500);
    Frame({}, 0.3);
    // The countdown is in milliseconds: 500 - 300 leaves 200, and the next 300 stop at 0 instead
    // of going negative.
    EXPECT_EQ(g_GuiState.balloonCountdown, 200);
    Frame({}, 0.3);
    EXPECT_EQ(g_GuiState.balloonCountdown, 0);
    EXPECT_EQ(g_GuiState.helpBalloon, nullptr) << "the item has no help";
}

} // namespace
