/*
 * Turns the text of an input script into a list of window messages stamped with frame numbers.
 * LoadInputScript reads the file and passes it to ParseInputScript, which cuts it into lines and
 * words and gives each non-empty line to one ScriptReader. The reader checks the frame, picks a
 * handler by the verb and appends the messages to the caller's list. It remembers the last frame,
 * the pointer position and the held buttons, so a line's result depends on the lines before it. An
 * error comes back as text, where an empty string means success, and the first one discards the
 * whole list.
 */
#include "shell/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

#include "platform/dinput/DInput.h"
#include "platform/os/Files.h"
#include "platform/win32/Messages.h"

namespace {

const size_t kMaxScriptBytes = 1 << 20;
// Fits an int, which ReadLine relies on when it narrows the frame. The error text there spells the
// number out, so change both together.
const long kMaxFrame = 100000000;
const WPARAM kLeftButtonFlag = 0x0001; // MK_ flags of mouse messages
const WPARAM kRightButtonFlag = 0x0002;
const WPARAM kMiddleButtonFlag = 0x0010;

struct KeyName {
    const char* name;
    BYTE code;        // DIK_
    BYTE virtualKey;  // the key message's wParam
};

// Left and right keys share one virtual key, as in Windows key messages: both controls give 0x11.
// The scan code and extended bit that ReadKey takes from the DIK_ code tell them apart.
const KeyName kKeyNames[] = {
    {"ESCAPE", DIK_ESCAPE, 0x1B}, {"1", DIK_1, '1'}, {"2", DIK_2, '2'}, {"3", DIK_3, '3'},
    {"4", DIK_4, '4'}, {"5", DIK_5, '5'}, {"6", DIK_6, '6'}, {"7", DIK_7, '7'}, {"8", DIK_8, '8'},
    {"9", DIK_9, '9'}, {"0", DIK_0, '0'}, {"MINUS", DIK_MINUS, 0xBD}, {"EQUALS", DIK_EQUALS, 0xBB},
    {"BACK", DIK_BACK, 0x08}, {"TAB", DIK_TAB, 0x09}, {"Q", DIK_Q, 'Q'}, {"W", DIK_W, 'W'},
    {"E", DIK_E, 'E'}, {"R", DIK_R, 'R'}, {"T", DIK_T, 'T'}, {"Y", DIK_Y, 'Y'}, {"U", DIK_U, 'U'},
    {"I", DIK_I, 'I'}, {"O", DIK_O, 'O'}, {"P", DIK_P, 'P'}, {"RETURN", DIK_RETURN, 0x0D},
    {"LCONTROL", DIK_LCONTROL, 0x11}, {"A", DIK_A, 'A'}, {"S", DIK_S, 'S'}, {"D", DIK_D, 'D'},
    {"F", DIK_F, 'F'}, {"G", DIK_G, 'G'}, {"H", DIK_H, 'H'}, {"J", DIK_J, 'J'}, {"K", DIK_K, 'K'},
    {"L", DIK_L, 'L'}, {"LSHIFT", DIK_LSHIFT, 0x10}, {"Z", DIK_Z, 'Z'}, {"X", DIK_X, 'X'},
    {"C", DIK_C, 'C'}, {"V", DIK_V, 'V'}, {"B", DIK_B, 'B'}, {"N", DIK_N, 'N'}, {"M", DIK_M, 'M'},
    {"COMMA", DIK_COMMA, 0xBC}, {"PERIOD", DIK_PERIOD, 0xBE}, {"SLASH", DIK_SLASH, 0xBF},
    {"RSHIFT", DIK_RSHIFT, 0x10}, {"LMENU", DIK_LMENU, 0x12}, {"SPACE", DIK_SPACE, 0x20},
    {"F1", DIK_F1, 0x70}, {"F2", DIK_F2, 0x71}, {"F3", DIK_F3, 0x72}, {"F4", DIK_F4, 0x73},
    {"F5", DIK_F5, 0x74}, {"F6", DIK_F6, 0x75}, {"F7", DIK_F7, 0x76}, {"F8", DIK_F8, 0x77},
    {"F9", DIK_F9, 0x78}, {"F10", DIK_F10, 0x79}, {"F11", DIK_F11, 0x7A}, {"F12", DIK_F12, 0x7B},
    {"NUMPAD0", DIK_NUMPAD0, 0x60}, {"NUMPAD1", DIK_NUMPAD1, 0x61}, {"NUMPAD2", DIK_NUMPAD2, 0x62},
    {"NUMPAD3", DIK_NUMPAD3, 0x63}, {"NUMPAD4", DIK_NUMPAD4, 0x64}, {"NUMPAD5", DIK_NUMPAD5, 0x65},
    {"NUMPAD6", DIK_NUMPAD6, 0x66}, {"NUMPAD7", DIK_NUMPAD7, 0x67}, {"NUMPAD8", DIK_NUMPAD8, 0x68},
    {"NUMPAD9", DIK_NUMPAD9, 0x69}, {"NUMPADENTER", DIK_NUMPADENTER, 0x0D},
    {"RCONTROL", DIK_RCONTROL, 0x11}, {"RMENU", DIK_RMENU, 0x12}, {"SYSRQ", DIK_SYSRQ, 0x2C},
    {"PAUSE", DIK_PAUSE, 0x13}, {"HOME", DIK_HOME, 0x24}, {"UP", DIK_UP, 0x26},
    {"PRIOR", DIK_PRIOR, 0x21}, {"LEFT", DIK_LEFT, 0x25}, {"RIGHT", DIK_RIGHT, 0x27},
    {"END", DIK_END, 0x23}, {"DOWN", DIK_DOWN, 0x28}, {"NEXT", DIK_NEXT, 0x22},
    {"INSERT", DIK_INSERT, 0x2D}, {"DELETE", DIK_DELETE, 0x2E},
};

// Script words are ASCII; letter case does not count.
bool Is(std::string_view word, const char* expected)
{
    // This form of std::equal also compares the lengths, so "F1" does not match "F10". The casts
    // matter because toupper is undefined for negative char values.
    return std::equal(word.begin(), word.end(), expected, expected + std::strlen(expected), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
}

// Tries the table first, then a raw code of exactly four characters such as 0x1C. A raw code gets
// virtual key 0, even if the table holds the same key under a name.
std::optional<KeyName> FindKey(std::string_view word)
{
    for (const KeyName& key : kKeyNames) {
        if (Is(word, key.name))
            return key;
    }
    // A raw code names a key the table does not: no virtual key for it.
    if (word.size() == 4 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        char* end = nullptr;
        const std::string digits(word.substr(2));
        const long code = std::strtol(digits.c_str(), &end, 16);
        // strtol stops at the first character that is not a hex digit, so "0xG1" fails here, and
        // "0x00" fails as code 0. Two digits give at most 0xFF, which fits the BYTE.
        if (*end == '\0' && code > 0)
            return KeyName{"", static_cast<BYTE>(code), 0};
    }
    return std::nullopt;
}

// Accepts a decimal number only if the whole word is used up and the value lies within min and
// max, both included.
std::optional<long> ParseNumber(std::string_view word, long min, long max)
{
    if (word.empty() || word.size() > 12)
        return std::nullopt;
    const std::string text(word);
    char* end = nullptr;
    // On overflow strtol returns the largest or smallest long, which lies outside every range the
    // callers pass, so the check below refuses it too.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < min || value > max)
        return std::nullopt;
    return value;
}

// The words are views into the script text, not copies, so that text must outlive them.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    // With no '#', find gives npos and the whole line stays. A '#' inside a word cuts it as well:
    // "5 type a#b" types only "a".
    line = line.substr(0, line.find('#'));
    size_t at = 0;
    while (at < line.size()) {
        // Counting '\r' as a blank lets files with Windows line ends parse the same way.
        const size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos)
            break;
        // For the last word find_first_of gives npos, the largest size_t, so min turns it into the
        // end of the line.
        const size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// Packs x into the low word and y into the high word. The masks keep a negative x from spilling
// into y: (-1, 2) becomes 0x0002FFFF, and DeliverScriptedInput reads each half back as a signed
// 16-bit value.
LPARAM ClientPoint(long x, long y) { return static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// Builds the window messages line by line, keeping the pointer position and
// the buttons held, which mouse messages carry.
class ScriptReader {
public:
    explicit ScriptReader(std::vector<ScriptedInput>* events) : m_events(events) {}

    // Empty on success, else what is wrong with the line.
    std::string ReadLine(const std::vector<std::string_view>& words)
    {
        // There is always a first word, as ParseInputScript skips lines without any.
        const std::optional<long> frame = ParseNumber(words[0], 1, kMaxFrame);
        if (!frame)
            return "the frame must be a number from 1 to 100000000";
        // Several lines may share a frame. Going back is refused because DeliverScriptedInput
        // walks the list once and stops at the first event of a later frame, so an earlier frame
        // behind it would be late.
        if (*frame < m_lastFrame)
            return "frames must not go back";
        // Set before the handlers run, as Add stamps each message with it.
        m_lastFrame = static_cast<int>(*frame);
        // A line holding just a frame gets an empty verb, which matches nothing and ends in the
        // last message below.
        const std::string_view verb = words.size() > 1 ? words[1] : std::string_view();
        if (Is(verb, "key") && words.size() == 4)
            return ReadKey(words[2], words[3]);
        if (Is(verb, "move") && words.size() == 4)
            return ReadMove(words[2], words[3]);
        if (Is(verb, "button") && words.size() == 4)
            return ReadButton(words[2], words[3]);
        if (Is(verb, "wheel") && words.size() == 3)
            return ReadWheel(words[2]);
        if (Is(verb, "type") && words.size() == 3)
            return ReadType(words[2]);
        if (Is(verb, "command") && words.size() == 3)
            return ReadCommand(words[2]);
        return "expected key, move, button, wheel, type or command with their arguments";
    }

private:
    void Add(UINT message, WPARAM wParam, LPARAM lParam) { m_events->push_back({m_lastFrame, message, wParam, lParam}); }

    std::string ReadKey(std::string_view direction, std::string_view name)
    {
        const bool down = Is(direction, "down");
        if (!down && !Is(direction, "up"))
            return "a key goes down or up";
        const std::optional<KeyName> key = FindKey(name);
        if (!key)
            return "unknown key " + std::string(name);
        // The low seven bits are the scan code and 0x80 marks an extended key, which goes to bit
        // 24. Code 0x9D gives scan code 0x1D, so lParam is 0x011D0001 for the press and 0xC11D0001
        // for the release.
        const BYTE scanCode = key->code & 0x7F;
        const LPARAM extended = (key->code & 0x80) != 0 ? 1 << 24 : 0;
        // Repeat count 1; a release also has the previous-state and transition bits.
        const LPARAM lParam = 1 | scanCode << 16 | extended | (down ? 0 : 0xC0000000);
        Add(down ? WM_KEYDOWN : WM_KEYUP, key->virtualKey, lParam);
        return {};
    }

    std::string ReadMove(std::string_view xWord, std::string_view yWord)
    {
        const std::optional<long> x = ParseNumber(xWord, -32768, 32767);
        const std::optional<long> y = ParseNumber(yWord, -32768, 32767);
        if (!x || !y)
            return "a position is two numbers from -32768 to 32767";
        // Kept for later button and wheel lines, which name no position; before the first move it
        // is 0, 0.
        m_point = ClientPoint(*x, *y);
        Add(WM_MOUSEMOVE, m_buttons, m_point);
        return {};
    }

    std::string ReadButton(std::string_view direction, std::string_view name)
    {
        const bool down = Is(direction, "down");
        if (!down && !Is(direction, "up"))
            return "a button goes down or up";
        struct Button {
            const char* name;
            WPARAM flag;
            UINT downMessage;
            UINT upMessage;
        };
        static const Button kButtons[] = {{"left", kLeftButtonFlag, WM_LBUTTONDOWN, WM_LBUTTONUP},
                                          {"right", kRightButtonFlag, WM_RBUTTONDOWN, WM_RBUTTONUP},
                                          {"middle", kMiddleButtonFlag, WM_MBUTTONDOWN, WM_MBUTTONUP}};
        for (const Button& button : kButtons) {
            if (!Is(name, button.name))
                continue;
            // Updated before the message is added, so a press carries its own flag and a release
            // does not: left down sends 0x0001, right down then sends 0x0003, and left up sends
            // 0x0002.
            m_buttons = down ? m_buttons | button.flag : m_buttons & ~button.flag;
            Add(down ? button.downMessage : button.upMessage, m_buttons, m_point);
            return {};
        }
        return "a button is left, right or middle";
    }

    std::string ReadWheel(std::string_view deltaWord)
    {
        const std::optional<long> delta = ParseNumber(deltaWord, -32768, 32767);
        if (!delta)
            return "a wheel delta is a number from -32768 to 32767";
        // The delta is the high word and the held buttons the low one: -120 is 0xFF88, so with the
        // left button held wParam is 0xFF880001.
        Add(WM_MOUSEWHEEL, static_cast<WPARAM>(*delta & 0xFFFF) << 16 | m_buttons, m_point);
        return {};
    }

    // One character message per byte, as typing the text gives.
    std::string ReadType(std::string_view text)
    {
        // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into a huge
        // wParam.
        for (const char byte : text)
            Add(WM_CHAR, static_cast<unsigned char>(byte), 1);
        return {};
    }

    // What choosing the command in the window's menu bar sends.
    std::string ReadCommand(std::string_view idWord)
    {
        const std::optional<long> id = ParseNumber(idWord, 1, 0xFFFF);
        if (!id)
            return "a command is a number from 1 to 65535";
        // The range limit leaves the high word 0, which together with a zero lParam marks a menu
        // choice rather than a control or an accelerator.
        Add(WM_COMMAND, static_cast<WPARAM>(*id), 0);
        return {};
    }

    std::vector<ScriptedInput>* m_events;
    int m_lastFrame = 1;
    LPARAM m_point = 0;
    WPARAM m_buttons = 0;
};

} // namespace

bool ParseInputScript(std::string_view text, std::vector<ScriptedInput>* events, std::string* error)
{
    events->clear();
    // One reader serves the whole text, so frame order, pointer and buttons carry over from line
    // to line.
    ScriptReader reader(events);
    int lineNumber = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the number in an error matches what an editor
        // shows.
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline leaves the text empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        const std::string problem = reader.ReadLine(words);
        if (!problem.empty()) {
            *error = "line " + std::to_string(lineNumber) + ": " + problem;
            // Drops the events of the good lines before, so the caller never gets half a script.
            events->clear();
            return false;
        }
    }
    return true;
}

bool LoadInputScript(const std::string& path, std::vector<ScriptedInput>* events, std::string* error)
{
    const std::optional<std::string> text = platform::ReadWholeFile(path, kMaxScriptBytes);
    // Returns with *events as the caller left it, unlike a parse error, which empties it.
    if (!text) {
        *error = "cannot be read, or is larger than 1 MB";
        return false;
    }
    return ParseInputScript(*text, events, error);
}
