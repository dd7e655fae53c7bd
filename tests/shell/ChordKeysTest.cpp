#include "shell/ChordKeys.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/DIApplication.h"
#include "platform/dinput/InputFeed.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Keyboard.h"
#include "platform/win32/Menus.h"
#include "shell/MenuCommands.h"
#include "shell/resources/MainMenu.h"
#include "tests/support/platform/TestWindow.h"

namespace {

constexpr LPARAM kRepeat = 0x40000000;
constexpr LPARAM kRelease = static_cast<LPARAM>(0xC0000000);

std::vector<UINT> g_commands;

LRESULT RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(LOWORD(wParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

// The game's accelerators over a window that only notes their commands, and
// the game's keyboard fed as the window backend feeds it.
class ChordKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterMainMenuResources();
        accelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDR_ACCELERATORS));
        ASSERT_NE(accelerators, nullptr);
        platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
        ASSERT_EQ(CreateDIApplication(nullptr), S_OK);
        ASSERT_EQ(g_DIApplication->SetKeyboardDevice(window.Handle(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), S_OK);
        g_commands.clear();
        WithholdChordKeys(true);
    }
    void TearDown() override
    {
        WithholdChordKeys(false);
        DeleteDIApplication(g_DIApplication);
        g_DIApplication = nullptr;
        DestroyAcceleratorTable(accelerators);
        platform::ReleaseAllKeys();
        platform::FeedInputMessage(WM_KILLFOCUS, 0, 0);
    }

    // A key event as the backend delivers it: to the keyboard at once, then
    // as a message through the accelerators; true when one took it.
    bool Key(UINT message, WPARAM key, LPARAM lParam)
    {
        platform::FeedInputMessage(message, key, lParam);
        const MSG sent{window.Handle(), message, key, lParam, 0, {}};
        return TranslateAcceleratorA(window.Handle(), accelerators, &sent) != 0;
    }

    BYTE Read(BYTE code)
    {
        g_DIApplication->Poll(kInputAll);
        return g_DIApplication->keys[code];
    }

    TestWindow window{"ChordKeysTest", RecordCommands};
    HACCEL accelerators = nullptr;
};

// Each accelerator is its command only: the game's keyboard does not read
// its key held, through repeats and the release. Pressed anew without Alt,
// Enter is Enter again; F1 alone is the boss key again.
TEST_F(ChordKeysTest, EveryAcceleratorKeyIsItsCommandOnly)
{
    const struct {
        bool alt;
        WPARAM key;
        BYTE code;
        UINT command;
        BYTE readAnew;
    } chords[] = {{false, VK_F1, DIK_F1, ID_BOSS_KEY, 0}, {true, VK_RETURN, DIK_RETURN, ID_FULLSCREEN, 0x80}};
    for (const auto& chord : chords) {
        SCOPED_TRACE(chord.command);
        g_commands.clear();
        const LPARAM lParam = static_cast<LPARAM>(chord.code) << 16;
        const UINT down = chord.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        platform::SetKeyHeld(VK_LMENU, chord.alt);
        EXPECT_TRUE(Key(down, chord.key, lParam));
        EXPECT_EQ(g_commands, std::vector<UINT>{chord.command});
        EXPECT_EQ(Read(chord.code), 0) << "the press";
        Key(down, chord.key, lParam | kRepeat);
        EXPECT_EQ(Read(chord.code), 0) << "a repeat";
        platform::SetKeyHeld(VK_LMENU, false);
        Key(WM_KEYUP, chord.key, lParam | kRelease);
        EXPECT_EQ(Read(chord.code), 0) << "the release";
        Key(WM_KEYDOWN, chord.key, lParam);
        EXPECT_EQ(Read(chord.code), chord.readAnew) << "pressed anew";
        Key(WM_KEYUP, chord.key, lParam | kRelease);
    }
}

// Alt let go first, the Enter held on repeats as a plain Enter: the window
// does not get those repeats, while a new press after the release it does.
TEST_F(ChordKeysTest, TheRepeatsOfAChordsKeyHeldOnAreDropped)
{
    const LPARAM enter = DIK_RETURN << 16;
    platform::SetKeyHeld(VK_LMENU, true);
    ASSERT_TRUE(Key(WM_SYSKEYDOWN, VK_RETURN, enter));
    platform::SetKeyHeld(VK_LMENU, false);
    const MSG repeat{window.Handle(), WM_KEYDOWN, VK_RETURN, enter | kRepeat, 0, {}};
    EXPECT_FALSE(Key(repeat.message, repeat.wParam, repeat.lParam));
    EXPECT_TRUE(IsWithheldRepeat(repeat));
    Key(WM_KEYUP, VK_RETURN, enter | kRelease);
    const MSG press{window.Handle(), WM_KEYDOWN, VK_RETURN, enter, 0, {}};
    Key(press.message, press.wParam, press.lParam);
    EXPECT_FALSE(IsWithheldRepeat(press));
    EXPECT_FALSE(IsWithheldRepeat(repeat)) << "the new press repeats as Enter";
}

// Keys whose releases went elsewhere while the display changed or another
// window had the keyboard: when the window has it back the keys start
// afresh, the modifiers the desktop reports held going down again, and the
// next Alt+Enter is the command again.
TEST_F(ChordKeysTest, TheKeysStartAfreshWhenTheKeyboardComesBack)
{
    using platform::qt::WindowsKey;
    const WindowsKey alt{VK_LMENU, 0x38, false};
    const WindowsKey ctrl{VK_LCONTROL, 0x1D, false};
    const WindowsKey enter{VK_RETURN, 0x1C, false};
    struct Stroke {
        WindowsKey key;
        bool pressed;
    };
    const struct {
        const char* name;
        std::vector<Stroke> before; // their releases are lost
        bool focusLost;             // the keyboard went to another window meanwhile
        std::vector<WindowsKey> heldNow;
        std::vector<Stroke> after;
    } cases[] = {
        {"Ctrl let go during a switch", {{ctrl, true}, {alt, true}, {enter, true}}, false, {},
         {{alt, true}, {enter, true}}},
        {"Alt+Enter let go elsewhere", {{alt, true}, {enter, true}}, true, {}, {{alt, true}, {enter, true}}},
        {"Alt held on through a change of owner", {{alt, true}, {enter, true}}, true, {alt},
         {{enter, false}, {enter, true}}},
    };
    HWND handle = window.Handle();
    auto play = [&](const std::vector<Stroke>& strokes) {
        for (const Stroke& stroke : strokes)
            platform::qt::PostKey(handle, stroke.key, stroke.pressed, false, 0);
        MSG message;
        while (PeekMessageA(&message, handle, 0, 0, PM_REMOVE))
            TranslateAcceleratorA(handle, accelerators, &message);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.before);
        if (c.focusLost)
            platform::qt::PostActivation(handle, false);
        platform::qt::StartKeysAfresh(handle, c.heldNow);
        g_commands.clear();
        play(c.after);
        EXPECT_EQ(g_commands, std::vector<UINT>{ID_FULLSCREEN});
        platform::qt::PostActivation(handle, false);
        play({});
    }
}

} // namespace
