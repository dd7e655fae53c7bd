/*
 * Checks the way from a key event to the parts of a Windows key message. MapKey turns Qt's key,
 * the native code and the keypad flag into a virtual key, a scan code and an extended flag;
 * KeyMessageLParam packs the last two with the key's state, and MessageVirtualKey gives the code a
 * message carries.
 */
#include "platform/qt/KeyMapping.h"

#include <gtest/gtest.h>

#include "platform/win32/Keyboard.h"

namespace {

using platform::qt::MapKey;
using platform::qt::MessageVirtualKey;

// X key codes are evdev codes + 8; without one, Qt's key decides (Qt's keys
// for printable characters are their ASCII codes).
TEST(KeyMappingTest, KeysBecomeVirtualKeysAndSetOneScanCodes)
{
    struct Case {
        const char* name;
        int qtKey;
        uint32_t native;
        bool keypad;
        int virtualKey;
        uint8_t scanCode;
        bool extended;
    };
    // Rows with Qt key 0 leave the native code to decide alone. Evdev codes 2, 30, 54, 72 and 88
    // equal their scan codes (88 is 0x58); others need translating, such as 105 to 0x4B with the
    // extended flag.
    const Case cases[] = {
        {"A by its key code", 'A', 30 + 8, false, 'A', 0x1E, false},
        {"shifted 1 is still the 1 key", '!', 2 + 8, false, '1', 0x02, false},
        {"left arrow", 0, 105 + 8, false, VK_LEFT, 0x4B, true},
        {"keypad 8 shares the up arrow's code, not its flag", 0, 72 + 8, true, VK_NUMPAD0 + 8, 0x48, false},
        {"right shift", 0, 54 + 8, false, VK_RSHIFT, 0x36, false},
        {"right control", 0, 97 + 8, false, VK_RCONTROL, 0x1D, true},
        {"keypad enter", 0, 96 + 8, false, VK_RETURN, 0x1C, true},
        {"pause", 0, 119 + 8, false, VK_PAUSE, 0x45, true},
        {"print screen", 0, 99 + 8, false, VK_SNAPSHOT, 0x37, true},
        {"F12", 0, 88 + 8, false, VK_F12, 0x58, false},
        {"henkan", 0, 92 + 8, false, VK_CONVERT, 0x79, false},
        {"yen", 0, 124 + 8, false, VK_OEM_5, 0x7D, false},
        {"no key code: Qt's A", 'A', 0, false, 'A', 0x1E, false},
        {"no key code: Qt's question mark", '?', 0, false, VK_OEM_2, 0x35, false},
        {"no key code: keypad 5", '5', 0, true, VK_NUMPAD0 + 5, 0x4C, false},
        {"no key code: keypad slash", '/', 0, true, VK_DIVIDE, 0x35, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::qt::WindowsKey key = MapKey(c.qtKey, c.native, c.keypad);
        EXPECT_EQ(key.virtualKey, c.virtualKey);
        EXPECT_EQ(key.scanCode, c.scanCode);
        EXPECT_EQ(key.extended, c.extended);
    }
    // Virtual key 0 stands for no mapping. Code 258 is also beyond a byte, and Qt key 0 offers
    // nothing to fall back on.
    EXPECT_EQ(MapKey(0, 0, false).virtualKey, 0);
    EXPECT_EQ(MapKey(0, 250 + 8, false).virtualKey, 0);
}

TEST(KeyMappingTest, KeyMessagesPackTheirLParamAsWindowsDoes)
{
    const platform::qt::WindowsKey left{VK_LEFT, 0x4B, true};
    const platform::qt::WindowsKey a{'A', 0x1E, false};
    struct Case {
        const char* name;
        platform::qt::WindowsKey key;
        bool pressed, repeat, alt;
        uint32_t lParam;
    };
    // The low word is the repeat count, 1, and the scan code starts at bit 16: 0x1E gives
    // 0x001E0001. Extended adds 0x01000000, Alt 0x20000000, a key already down 0x40000000; a
    // release sets that bit and the top one, hence 0xC01E0001.
    const Case cases[] = {
        {"press", a, true, false, false, 0x001E0001},
        {"auto-repeat", a, true, true, false, 0x401E0001},
        {"release", a, false, false, false, 0xC01E0001},
        {"extended", left, true, false, false, 0x014B0001},
        {"with Alt", a, true, false, true, 0x201E0001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::qt::KeyMessageLParam(c.key, c.pressed, c.repeat, c.alt), c.lParam) << c.name;
}

// MapKey tells left from right, as with VK_RSHIFT, so its result has to pass through
// MessageVirtualKey before it can serve as a message's key; 'A' has no side and stays as it is.
TEST(KeyMappingTest, MessagesCarryShiftControlAndAltWithoutTheirSide)
{
    EXPECT_EQ(MessageVirtualKey(VK_RSHIFT), VK_SHIFT);
    EXPECT_EQ(MessageVirtualKey(VK_LCONTROL), VK_CONTROL);
    EXPECT_EQ(MessageVirtualKey(VK_RMENU), VK_MENU);
    EXPECT_EQ(MessageVirtualKey('A'), 'A');
}

} // namespace
