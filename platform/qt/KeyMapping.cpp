/*
 * Turns a key event into a Windows key in two steps, with a set-1 scan code as the meeting point.
 * MapKey first gets the scan code, from the native key code if that is known and otherwise from
 * Qt's key, and then looks up the virtual key for it. Code 0 means "not found" between the steps
 * and is what starts the fallback. The tables are constant and nothing is kept between calls, so
 * press and release of a key map alike when given the same arguments. The other two functions
 * shape the result for a window message.
 */
#include "platform/qt/KeyMapping.h"

#include <Qt>
#include <array>

#include "platform/win32/Keyboard.h"

namespace platform::qt {
namespace {

// The code alone does not name a key: 0x48 is keypad 8 when plain and the Up arrow when extended,
// so both fields travel together. Code 0 stands for no key.
struct ScanCode {
    uint8_t code;
    bool extended;
};

// evdev codes 1..88 are the set-1 scan codes themselves; these are the rest.
struct EvdevScan {
    uint32_t evdev;
    ScanCode scan;
};
// An extended entry may share its code with a plain key: evdev 96, the keypad's Enter, is 0x1C
// extended, while evdev 28, the main Enter, is 0x1C plain.
constexpr EvdevScan kEvdevScans[] = {
    {85, {0x29, false}},  {89, {0x73, false}},  {92, {0x79, false}},  {93, {0x70, false}},  {94, {0x7B, false}},
    {96, {0x1C, true}},   {97, {0x1D, true}},   {98, {0x35, true}},   {99, {0x37, true}},   {100, {0x38, true}},
    {102, {0x47, true}},  {103, {0x48, true}},  {104, {0x49, true}},  {105, {0x4B, true}},  {106, {0x4D, true}},
    {107, {0x4F, true}},  {108, {0x50, true}},  {109, {0x51, true}},  {110, {0x52, true}},  {111, {0x53, true}},
    {119, {0x45, true}},  {124, {0x7D, false}}, {125, {0x5B, true}},  {126, {0x5C, true}},  {127, {0x5D, true}},
};

// Virtual keys of the plain set-1 codes (US layout, plus the Japanese keys).
constexpr std::array<uint8_t, 0x80> kPlainVirtualKeys = [] {
    // Starts all zero, so a scan code that nothing below fills in reads as no virtual key.
    std::array<uint8_t, 0x80> keys{};
    const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // The scan code of each row's first key; the rest of the row counts up from it. Virtual keys
    // of digits and capital letters are their ASCII codes, so the characters are stored as they
    // are: D, third in its row, lands at 0x1E + 2 = 0x20.
    const uint8_t rowStarts[] = {0x02, 0x10, 0x1E, 0x2C};
    for (int row = 0; row < 4; ++row)
        for (int i = 0; rows[row][i] != '\0'; ++i)
            keys[rowStarts[row] + i] = static_cast<uint8_t>(rows[row][i]);
    for (int i = 0; i < 10; ++i)
        keys[0x3B + i] = static_cast<uint8_t>(VK_F1 + i);
    const std::pair<uint8_t, int> others[] = {
        {0x01, VK_ESCAPE},    {0x0C, VK_OEM_MINUS},  {0x0D, VK_OEM_PLUS},   {0x0E, VK_BACK},     {0x0F, VK_TAB},
        {0x1A, VK_OEM_4},     {0x1B, VK_OEM_6},      {0x1C, VK_RETURN},     {0x1D, VK_LCONTROL}, {0x27, VK_OEM_1},
        {0x28, VK_OEM_7},     {0x29, VK_OEM_3},      {0x2A, VK_LSHIFT},     {0x2B, VK_OEM_5},    {0x33, VK_OEM_COMMA},
        {0x34, VK_OEM_PERIOD}, {0x35, VK_OEM_2},     {0x36, VK_RSHIFT},     {0x37, VK_MULTIPLY}, {0x38, VK_LMENU},
        {0x39, VK_SPACE},     {0x3A, VK_CAPITAL},    {0x45, VK_NUMLOCK},    {0x46, VK_SCROLL},   {0x47, VK_NUMPAD0 + 7},
        {0x48, VK_NUMPAD0 + 8}, {0x49, VK_NUMPAD0 + 9}, {0x4A, VK_SUBTRACT}, {0x4B, VK_NUMPAD0 + 4},
        {0x4C, VK_NUMPAD0 + 5}, {0x4D, VK_NUMPAD0 + 6}, {0x4E, VK_ADD},     {0x4F, VK_NUMPAD0 + 1},
        {0x50, VK_NUMPAD0 + 2}, {0x51, VK_NUMPAD0 + 3}, {0x52, VK_NUMPAD0}, {0x53, VK_DECIMAL},
        {0x56, VK_OEM_102},   {0x57, VK_F1 + 10},    {0x58, VK_F12},        {0x70, VK_KANA},     {0x73, VK_OEM_102},
        {0x79, VK_CONVERT},   {0x7B, VK_NONCONVERT}, {0x7D, VK_OEM_5},
    };
    for (const auto& [scan, key] : others)
        keys[scan] = static_cast<uint8_t>(key);
    return keys;
}();

struct ExtendedKey {
    uint8_t scan;
    int virtualKey;
};
// Kept apart from the plain table because the same codes mean other keys there, such as 0x53:
// Delete here, the keypad's decimal point in the plain table.
constexpr ExtendedKey kExtendedKeys[] = {
    {0x1C, VK_RETURN}, {0x1D, VK_RCONTROL}, {0x35, VK_DIVIDE}, {0x37, VK_SNAPSHOT}, {0x38, VK_RMENU},
    {0x45, VK_PAUSE},  {0x47, VK_HOME},     {0x48, VK_UP},     {0x49, VK_PRIOR},    {0x4B, VK_LEFT},
    {0x4D, VK_RIGHT},  {0x4F, VK_END},      {0x50, VK_DOWN},   {0x51, VK_NEXT},     {0x52, VK_INSERT},
    {0x53, VK_DELETE}, {0x5B, VK_LWIN},     {0x5C, VK_RWIN},   {0x5D, VK_APPS},
};

int VirtualKeyOf(ScanCode scan)
{
    // The bound keeps a code of 0x80 or more from reading past the table.
    if (!scan.extended)
        return scan.code < kPlainVirtualKeys.size() ? kPlainVirtualKeys[scan.code] : 0;
    for (const ExtendedKey& key : kExtendedKeys)
        if (key.scan == scan.code)
            return key.virtualKey;
    return 0;
}

ScanCode FromEvdev(uint32_t evdev)
{
    // 84 has no entry in the table below either, so it ends as code 0 and MapKey turns to Qt's
    // key.
    if (evdev >= 1 && evdev <= 88 && evdev != 84)
        return {static_cast<uint8_t>(evdev), false};
    for (const EvdevScan& entry : kEvdevScans)
        if (entry.evdev == evdev)
            return entry.scan;
    return {0, false};
}

// Qt's key (the character on the key for printable keys, shifted or not, US
// layout) to the physical key.
struct QtScan {
    int qtKey;
    ScanCode scan;
};
// Several characters may lead to one key, as Qt reports the shifted character: Less and Comma both
// give 0x33. Shift, Control and Alt come without a side here and count as the left ones. Letters,
// unshifted digits and F1 to F10 are worked out in FromQtKey instead.
constexpr QtScan kQtScans[] = {
    {Qt::Key_Escape, {0x01, false}},     {Qt::Key_Exclam, {0x02, false}},   {Qt::Key_At, {0x03, false}},
    {Qt::Key_NumberSign, {0x04, false}}, {Qt::Key_Dollar, {0x05, false}},   {Qt::Key_Percent, {0x06, false}},
    {Qt::Key_AsciiCircum, {0x07, false}}, {Qt::Key_Ampersand, {0x08, false}}, {Qt::Key_Asterisk, {0x09, false}},
    {Qt::Key_ParenLeft, {0x0A, false}},  {Qt::Key_ParenRight, {0x0B, false}}, {Qt::Key_Minus, {0x0C, false}},
    {Qt::Key_Underscore, {0x0C, false}}, {Qt::Key_Equal, {0x0D, false}},    {Qt::Key_Plus, {0x0D, false}},
    {Qt::Key_Backspace, {0x0E, false}},  {Qt::Key_Tab, {0x0F, false}},      {Qt::Key_Backtab, {0x0F, false}},
    {Qt::Key_BracketLeft, {0x1A, false}}, {Qt::Key_BraceLeft, {0x1A, false}}, {Qt::Key_BracketRight, {0x1B, false}},
    {Qt::Key_BraceRight, {0x1B, false}}, {Qt::Key_Return, {0x1C, false}},   {Qt::Key_Control, {0x1D, false}},
    {Qt::Key_Semicolon, {0x27, false}},  {Qt::Key_Colon, {0x27, false}},    {Qt::Key_Apostrophe, {0x28, false}},
    {Qt::Key_QuoteDbl, {0x28, false}},   {Qt::Key_QuoteLeft, {0x29, false}}, {Qt::Key_AsciiTilde, {0x29, false}},
    {Qt::Key_Shift, {0x2A, false}},      {Qt::Key_Backslash, {0x2B, false}}, {Qt::Key_Bar, {0x2B, false}},
    {Qt::Key_Comma, {0x33, false}},      {Qt::Key_Less, {0x33, false}},     {Qt::Key_Period, {0x34, false}},
    {Qt::Key_Greater, {0x34, false}},    {Qt::Key_Slash, {0x35, false}},    {Qt::Key_Question, {0x35, false}},
    {Qt::Key_Alt, {0x38, false}},        {Qt::Key_Space, {0x39, false}},    {Qt::Key_CapsLock, {0x3A, false}},
    {Qt::Key_NumLock, {0x45, false}},    {Qt::Key_ScrollLock, {0x46, false}}, {Qt::Key_F11, {0x57, false}},
    {Qt::Key_F12, {0x58, false}},        {Qt::Key_Enter, {0x1C, true}},     {Qt::Key_Print, {0x37, true}},
    {Qt::Key_SysReq, {0x37, true}},      {Qt::Key_AltGr, {0x38, true}},     {Qt::Key_Pause, {0x45, true}},
    {Qt::Key_Home, {0x47, true}},        {Qt::Key_Up, {0x48, true}},        {Qt::Key_PageUp, {0x49, true}},
    {Qt::Key_Left, {0x4B, true}},        {Qt::Key_Right, {0x4D, true}},     {Qt::Key_End, {0x4F, true}},
    {Qt::Key_Down, {0x50, true}},        {Qt::Key_PageDown, {0x51, true}},  {Qt::Key_Insert, {0x52, true}},
    {Qt::Key_Delete, {0x53, true}},      {Qt::Key_Meta, {0x5B, true}},      {Qt::Key_Menu, {0x5D, true}},
    {Qt::Key_Zenkaku_Hankaku, {0x29, false}}, {Qt::Key_Hiragana_Katakana, {0x70, false}},
    {Qt::Key_Henkan, {0x79, false}},     {Qt::Key_Muhenkan, {0x7B, false}}, {Qt::Key_yen, {0x7D, false}},
};

// The keypad's keys as Qt reports them with the keypad flag.
constexpr QtScan kKeypadScans[] = {
    {Qt::Key_7, {0x47, false}}, {Qt::Key_8, {0x48, false}},        {Qt::Key_9, {0x49, false}},
    {Qt::Key_Minus, {0x4A, false}}, {Qt::Key_4, {0x4B, false}},    {Qt::Key_5, {0x4C, false}},
    {Qt::Key_6, {0x4D, false}}, {Qt::Key_Plus, {0x4E, false}},     {Qt::Key_1, {0x4F, false}},
    {Qt::Key_2, {0x50, false}}, {Qt::Key_3, {0x51, false}},        {Qt::Key_0, {0x52, false}},
    {Qt::Key_Period, {0x53, false}}, {Qt::Key_Asterisk, {0x37, false}}, {Qt::Key_Slash, {0x35, true}},
    {Qt::Key_Enter, {0x1C, true}},
};

ScanCode FromQtKey(int qtKey, bool keypad)
{
    // Must come before the digit rule: 7 on the keypad is 0x47, on the main row 0x08. A keypad key
    // without an entry here goes on to the general rules.
    if (keypad)
        for (const QtScan& entry : kKeypadScans)
            if (entry.qtKey == qtKey)
                return entry.scan;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        // Searches the plain table backwards, from virtual key to scan code. This works for
        // letters because each stands there once; VK_OEM_5, for one, stands at two codes. G is
        // found at 0x22.
        for (uint8_t scan = 0; scan < kPlainVirtualKeys.size(); ++scan)
            if (kPlainVirtualKeys[scan] == 'A' + (qtKey - Qt::Key_A))
                return {scan, false};
    }
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return {static_cast<uint8_t>(0x02 + (qtKey - Qt::Key_1)), false};
    // Qt numbers 0 before 1, but on the keyboard it follows 9, whose code is 0x0A.
    if (qtKey == Qt::Key_0)
        return {0x0B, false};
    // Stops at F10 (0x44), as the next code is NumLock; F11 and F12 are in the table.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F10)
        return {static_cast<uint8_t>(0x3B + (qtKey - Qt::Key_F1)), false};
    for (const QtScan& entry : kQtScans)
        if (entry.qtKey == qtKey)
            return entry.scan;
    return {0, false};
}

// X servers number keys as evdev code + 8.
constexpr uint32_t kXKeycodeOffset = 8;

} // namespace

WindowsKey MapKey(int qtKey, uint32_t nativeScanCode, bool keypad)
{
    ScanCode scan{0, false};
    // The comparison also keeps the unsigned subtraction from wrapping when there is no native
    // code (0). A native code of 38 gives evdev 30, scan code 0x1E and so A, whatever character
    // the layout puts on that key.
    if (nativeScanCode > kXKeycodeOffset)
        scan = FromEvdev(nativeScanCode - kXKeycodeOffset);
    if (scan.code == 0)
        scan = FromQtKey(qtKey, keypad);
    if (scan.code == 0)
        return {};
    return {VirtualKeyOf(scan), scan.code, scan.extended};
}

uint32_t KeyMessageLParam(const WindowsKey& key, bool pressed, bool autoRepeat, bool altHeld)
{
    // Examples: the first press of A gives 0x001E0001, and the release of the Up arrow (0x48,
    // extended) 0xC1480001.
    uint32_t lParam = 1 | (static_cast<uint32_t>(key.scanCode) << 16);
    if (key.extended)
        lParam |= 1u << 24;
    if (altHeld)
        lParam |= 1u << 29;
    // A key being released was down before, and so was one that repeats; only a first press leaves
    // the bit clear.
    if (!pressed || autoRepeat)
        lParam |= 1u << 30;
    if (!pressed)
        lParam |= 1u << 31;
    return lParam;
}

int MessageVirtualKey(int virtualKey)
{
    // The side is not lost to the receiver, since the lParam still tells it: right Shift has its
    // own scan code (0x36 against 0x2A), right Ctrl and Alt the extended flag.
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return virtualKey;
    }
}

} // namespace platform::qt
