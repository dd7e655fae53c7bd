/*
 * Checks menus built from in-memory resource tables, and accelerator tables that turn key messages
 * into commands. The menu tests register a table under a number, load it by that number and query
 * the resulting tree. The accelerator test sends key messages through a real window whose
 * procedure logs commands, while a hook logs the keys taken. Both logs are globals, so they are
 * cleared before each case, and comparing them shows which of the two ran first.
 */
#include "platform/win32/Menus.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Keyboard.h"
#include "platform/win32/Messages.h"

namespace {

// The first field is the depth: a row belongs to the nearest pop-up above it that is one level
// shallower. So "none" at depth 2 goes into "Recent", and "About" at depth 1 into "Help".
const MenuTemplateItem kMenu[] = {
    {0, MF_POPUP, 0, "File"},
    {1, MF_STRING, 100, "Open"},
    {1, MF_POPUP, 0, "Recent"},
    {2, MF_STRING | MF_GRAYED, 110, "none"},
    {1, MF_SEPARATOR, 0, ""},
    {1, MF_STRING | MF_CHECKED, 101, "Quit"},
    {0, MF_POPUP, 0, "Help"},
    {1, MF_STRING, 200, "About"},
};

std::vector<WPARAM> g_commands;
// The keys the accelerator hook heard of, each with the number of commands
// already sent then.
using TakenKeys = std::vector<std::pair<WPARAM, size_t>>;
TakenKeys g_takenKeys;

void RecordTakenKey(const MSG& key) { g_takenKeys.emplace_back(key.wParam, g_commands.size()); }

LRESULT RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        g_commands.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

std::string Text(HMENU menu, UINT position)
{
    char text[32];
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST(MenusTest, ResourceTablesBuildNestedMenus)
{
    RegisterMenuResource(900, kMenu, std::size(kMenu));
    HMENU bar = LoadMenuA(nullptr, MAKEINTRESOURCEA(900));
    ASSERT_NE(bar, nullptr);
    // Fatal checks guard the counts because the lines after them index into the menus by position.
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(Text(bar, 1), "Help");
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), 100u);
    EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(-1)); // a pop-up
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);                   // a separator
    EXPECT_EQ(Text(GetSubMenu(file, 1), 0), "none");

    // By command, items are found in pop-ups at any depth; the answer is the
    // previous state, -1 for a missing item.
    EXPECT_EQ(EnableMenuItem(bar, 110, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(bar, 110, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The table marks 101 as checked, so the first call answers MF_CHECKED; the second sees the
    // result of the first and answers MF_UNCHECKED.
    EXPECT_EQ(CheckMenuItem(bar, 101, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 101, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file)); // pop-ups go with their menu
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(901)), nullptr);
}

TEST(MenusTest, MalformedResourceIsRefused)
{
    // The depth jumps from 0 to 2, so no pop-up at level 1 exists to hold "Deep", and the load
    // must fail as a whole.
    const MenuTemplateItem skipsALevel[] = {{0, MF_POPUP, 0, "File"}, {2, MF_STRING, 1, "Deep"}};
    RegisterMenuResource(902, skipsALevel, std::size(skipsALevel));
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(902)), nullptr);
}

// A matching key becomes its command; the hook hears of the key first (the
// command may run a loop of its own), and of no other key.
TEST(MenusTest, AcceleratorsMatchTheKeyWithExactlyItsModifiers)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordCommands;
    windowClass.lpszClassName = "AcceleratorTest";
    RegisterClassExA(&windowClass);
    HWND window = CreateWindowExA(0, "AcceleratorTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const ACCEL entries[] = {{FVIRTKEY, VK_F1, 41001}, {FVIRTKEY | FALT, VK_RETURN, 40100}};
    HACCEL table = CreateAcceleratorTableA(entries, 2);
    SetAcceleratorKeyHook(RecordTakenKey);

    struct Case {
        UINT message;
        WPARAM key;
        bool alt;
        WPARAM command; // 0: not translated
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_F1, false, 41001},   {WM_KEYDOWN, VK_F1, true, 0},
        {WM_SYSKEYDOWN, VK_RETURN, true, 40100}, {WM_KEYDOWN, VK_RETURN, false, 0},
        {WM_KEYUP, VK_F1, false, 0},
    };
    for (const Case& c : cases) {
        g_commands.clear();
        g_takenKeys.clear();
        // Alt is read from the keyboard state, which outlasts a case, so it is set both ways here
        // and not only when it is down.
        platform::SetKeyHeld(VK_LMENU, c.alt);
        MSG message{window, c.message, c.key, 0, 0, {0, 0}};
        EXPECT_EQ(TranslateAcceleratorA(window, table, &message), c.command != 0 ? 1 : 0);
        // The high word 1 marks a command that came from an accelerator: 41001 is expected as
        // 65536 + 41001 = 106537.
        EXPECT_EQ(g_commands, c.command != 0 ? std::vector<WPARAM>{MAKELONG(static_cast<WORD>(c.command), 1)}
                                             : std::vector<WPARAM>{});
        // A count of 0 beside the key proves the hook ran before the window procedure had logged
        // the command.
        EXPECT_EQ(g_takenKeys, (c.command != 0 ? TakenKeys{{c.key, 0}} : TakenKeys{}));
    }
    // The hook and the held keys are shared by the whole process, so both are reset for the tests
    // that follow.
    SetAcceleratorKeyHook(nullptr);
    platform::ReleaseAllKeys();
    DestroyAcceleratorTable(table);
    DestroyWindow(window);
    UnregisterClassA("AcceleratorTest", nullptr);
}

} // namespace
