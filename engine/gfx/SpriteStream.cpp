/*
 * Compiles the text of a sprite animation into 16-bit words, finds entries in the resulting block
 * and prints them back as text. CompileAnimation reads one command letter at a time and takes its
 * operands through a TextReader; it hands the same reader to CompilePlayList, which stops at the
 * first character it does not handle and leaves it for the outer loop. The lookups step from entry
 * to entry by the length word, which is filled in last, so a block can be walked only once its
 * entries are complete.
 */
#include "engine/gfx/SpriteStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace sprite_stream {
namespace {

const char kTooLong[] = "an animation longer than 65535 bytes compiled";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the animation text left to right, without letter case.
class TextReader {
public:
    explicit TextReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    // At the end this gives NUL, which matches no command, digit or separator, so the tests on it
    // fail without a check of their own.
    char Peek() const { return AtEnd() ? '\0' : Lower(m_text[m_at]); }
    void Skip() { ++m_at; }
    void SkipSeparators()
    {
        while (!AtEnd() && (Peek() == ',' || Peek() == ' '))
            Skip();
    }

    // An optional '-', digits, an optional '.' and more digits: the digits
    // as one integer divided by 10 per digit after the point. Stops at the
    // first other character.
    double ReadNumber()
    {
        bool negative = false;
        if (Peek() == '-') {
            negative = true;
            Skip();
        }
        double value = 0.0;
        double divisor = 1.0;
        bool afterPoint = false;
        while (!AtEnd()) {
            const char c = Peek();
            if (IsDigit(c)) {
                // "1.25" gives 125 with a divisor of 100. With no digits the result is 0, so a
                // missing operand counts as 0.
                value = value * 10.0 + (c - '0');
                if (afterPoint)
                    divisor *= 10.0;
            } else if (c == '.' && !afterPoint) {
                afterPoint = true;
            } else {
                break;
            }
            Skip();
        }
        value /= divisor;
        return negative ? -value : value;
    }

    // Up to the closing ')' (not included); the reader stops past it, or at
    // the end when there is none.
    std::string_view ReadUntilClose()
    {
        const size_t start = m_at;
        while (!AtEnd() && m_text[m_at] != ')')
            ++m_at;
        const std::string_view inside = m_text.substr(start, m_at - start);
        if (!AtEnd())
            ++m_at;
        return inside;
    }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

// The bounds are tested before rounding, so lround sees only values in range; halves go away from
// zero, 2.5 to 3. ReadNumber can yield a NaN when hundreds of digits after the point take both
// value and divisor to infinity.
long RoundClamped(double value, long low, long high)
{
    if (!(value >= low)) // NaN too
        return low;
    if (value > high)
        return high;
    return std::lround(value);
}

// Low half first, as ReadFloat expects: 1.0f (0x3F800000) becomes 0x0000, 0x3F80. A half may equal
// a command word, so readers have to step over operands by count.
void PushFloat(std::vector<uint16_t>& words, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    words.push_back(static_cast<uint16_t>(bits));
    words.push_back(static_cast<uint16_t>(bits >> 16));
}

// The words of one play list after kPlay, through kListEnd.
bool CompilePlayList(TextReader& text, std::vector<uint16_t>& words, size_t wordLimit, const SoundLoader& loadSound,
                     const char** error)
{
    // Starting at -1 lets a list open with a range: "-3" gives 0 1 2 3.
    long previousFrame = -1;
    while (!text.AtEnd()) {
        const char c = text.Peek();
        if (c == ',' || c == ' ') {
            text.Skip();
        } else if (c >= 'a' && c <= 'z' && c != 's' && c != 'p' && c != 'm' && c != 'n') {
            words.push_back(kEvent);
            words.push_back(static_cast<uint16_t>(c - 'a'));
            text.Skip();
        } else if (c == '(') {
            text.Skip();
            const std::string name(text.ReadUntilClose());
            // The name is copied because the loader needs a terminated string. Without a loader,
            // or on a negative slot, the sound is dropped and the list goes on.
            const int slot = loadSound ? loadSound(name.c_str()) : -1;
            if (slot >= 0) {
                words.push_back(kSound);
                words.push_back(static_cast<uint16_t>(slot));
            }
        } else if (c == '-') {
            text.Skip();
            // The '-' means a range from the frame after the previous one, even across blanks: "2,
            // -5" gives 2 3 4 5, and "5-3" adds nothing after 5. The clamp reaches one past
            // kLastFrame so that the next test still sees a number that is too large.
            const long last = RoundClamped(text.ReadNumber(), -1, kLastFrame + 1L);
            if (last > kLastFrame) {
                *error = "a frame number above 65279";
                return false;
            }
            for (long frame = previousFrame + 1; frame <= last; ++frame)
                words.push_back(static_cast<uint16_t>(frame));
            previousFrame = std::max(previousFrame, last);
        } else if (IsDigit(c) || c == '.') {
            const long frame = RoundClamped(text.ReadNumber(), 0, kLastFrame + 1L);
            if (frame > kLastFrame) {
                *error = "a frame number above 65279";
                return false;
            }
            words.push_back(static_cast<uint16_t>(frame));
            previousFrame = frame;
        } else {
            // The letters s, p, m and n arrive here unread; the caller acts on the first three and
            // skips n, which therefore just ends the list.
            break;
        }
        if (words.size() >= wordLimit) {
            *error = kTooLong;
            return false;
        }
    }
    words.push_back(kListEnd);
    return true;
}

} // namespace

// The text "p0-2a" under the name "run" yields 11 words: 22 (the length in bytes), two name words,
// kPlay 0 1 2 kEvent 0 kListEnd, and kEnd.
bool CompileAnimation(std::vector<uint16_t>& block, std::string_view name, std::string_view text, bool is3D,
                      const SoundLoader& loadSound, const char** error)
{
    const size_t entryStart = block.size();
    // Room is kept for the closing kEnd.
    const size_t wordLimit = entryStart + kMaxEntryBytes / 2;
    block.push_back(0); // the length, written at the end
    // The name, NUL-terminated and padded to whole words.
    const size_t nameWords = name.size() / 2 + 1;
    const size_t nameAt = block.size();
    // The zero fill supplies terminator and padding: 3 letters take 2 words, 4 letters take 3. The
    // copy comes after the resize, which may move the storage.
    block.resize(nameAt + nameWords, 0);
    std::memcpy(&block[nameAt], name.data(), name.size());

    TextReader reader(text);
    bool ok = true;
    while (ok && !reader.AtEnd()) {
        const char c = reader.Peek();
        reader.Skip();
        if (c == 'm') {
            // In 2D, "m10,-5" stores 10 and 0xFFFB, the 16-bit pattern of -5, which DescribeStream
            // casts back to int16_t.
            block.push_back(kMove);
            const int count = is3D ? 3 : 2;
            for (int i = 0; i < count; ++i) {
                reader.SkipSeparators();
                const double value = reader.ReadNumber();
                if (is3D)
                    PushFloat(block, static_cast<float>(value));
                else
                    block.push_back(static_cast<uint16_t>(RoundClamped(value, INT16_MIN, INT16_MAX)));
            }
        } else if (c == 's') {
            block.push_back(kSpeed);
            reader.SkipSeparators();
            block.push_back(static_cast<uint16_t>(RoundClamped(reader.ReadNumber(), 0, UINT16_MAX)));
        } else if (c == 'p') {
            block.push_back(kPlay);
            ok = CompilePlayList(reader, block, wordLimit, loadSound, error);
        }
        // Blanks, ',' and any other character at the top level are skipped.
        if (ok && block.size() >= wordLimit) {
            *error = kTooLong;
            ok = false;
        }
    }
    // Cutting back to entryStart leaves earlier entries untouched; sounds already passed to
    // loadSound are not taken back.
    if (!ok) {
        block.resize(entryStart);
        return false;
    }
    block.push_back(kEnd);
    block[entryStart] = static_cast<uint16_t>((block.size() - entryStart) * 2);
    return true;
}

void ForEachAnimation(const std::vector<uint16_t>& block,
                      const std::function<void(std::string_view name, size_t first, size_t end)>& visit)
{
    // The names passed to visit point into the block, so visit must not change it. The walk
    // advances because a length word counts at least itself.
    size_t at = 0;
    while (at < block.size()) {
        const size_t end = at + block[at] / 2;
        const char* name = reinterpret_cast<const char*>(&block[at + 1]);
        const size_t nameLength = strnlen(name, (end - at - 1) * 2);
        visit(std::string_view(name, nameLength), at + 1 + nameLength / 2 + 1, end);
        at = end;
    }
}

int FindAnimation(const std::vector<uint16_t>& block, std::string_view name)
{
    int found = -1;
    ForEachAnimation(block, [&](std::string_view entryName, size_t first, size_t) {
        // The first of several equal names wins. Sizes are compared first because std::equal reads
        // as many characters from name as entryName has.
        if (found < 0 && entryName.size() == name.size() &&
            std::equal(entryName.begin(), entryName.end(), name.begin(),
                       [](char a, char b) { return Lower(a) == Lower(b); }))
            found = static_cast<int>(first);
    });
    return found;
}

std::string DescribeStream(const std::vector<uint16_t>& block, size_t first, size_t end, bool is3D)
{
    std::string text;
    const auto add = [&text](const char* format, auto... values) {
        char word[64];
        std::snprintf(word, sizeof word, format, values...);
        if (!text.empty())
            text += ' ';
        text += word;
    };
    bool inList = false;
    for (size_t at = first; at < end; ++at) {
        const uint16_t word = block[at];
        // Small words are frames only inside a list; elsewhere they print as "?" and the number.
        if (inList && word <= kLastFrame) {
            add("%u", unsigned{word});
        } else if (inList && (word == kEvent || word == kSound) && at + 1 < end) {
            add(word == kEvent ? "event %u" : "sound %u", unsigned{block[++at]});
        } else if (word == kListEnd) {
            add("end-list");
            inList = false;
        } else if (word == kPlay) {
            add("play");
            inList = true;
        } else if (word == kSpeed && at + 1 < end) {
            add("speed %u", unsigned{block[++at]});
        } else if (word == kMove && is3D && at + 6 < end) {
            add("move %g %g %g", double{ReadFloat(&block[at + 1])}, double{ReadFloat(&block[at + 3])},
                double{ReadFloat(&block[at + 5])});
            at += 6;
        } else if (word == kMove && !is3D && at + 2 < end) {
            add("move %d %d", int{static_cast<int16_t>(block[at + 1])}, int{static_cast<int16_t>(block[at + 2])});
            at += 2;
        } else if (word == kEnd) {
            add("end");
        } else {
            add("?%u", unsigned{word});
        }
    }
    return text;
}

float ReadFloat(const uint16_t* words)
{
    // The cast comes before the shift because a uint16_t promotes to int, where 0x8000 or more
    // shifted by 16 would not fit.
    const uint32_t bits = words[0] | (static_cast<uint32_t>(words[1]) << 16);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace sprite_stream
