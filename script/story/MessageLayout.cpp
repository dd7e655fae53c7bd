/*
 * Breaks Shift-JIS message text into lines and hands them to the context's sink for drawing.
 * LayoutMessageLine handles one line or the speaker's name per call: it clears the page when
 * asked, picks the place, calls LayoutMessageText and adds to the page's automatic wait.
 * LayoutMessageText fills a line buffer until a break, the end of the text or the width limit,
 * expanding ruby markup and global words on the way. *consumed carries the position onward, so a
 * long text takes repeated calls with the same counter.
 */
#include "script/story/MessageLayout.h"

#include <cstring>

#include "script/GlobalWord.h"
#include "script/story/MessageWindowState.h"
#include "core/Settings.h"

const char KinsokuChars[] = "’”′″、。々〉》」』】〕ぁぃぅぇぉっゃゅょゎ゛゜ゝゞァィゥェォッャュョヮヵヶ・ーヽヾ！％），．：；？］｝‥";
const char OpeningChars[] = "　‘“〈《「『【〔（［｛";

namespace {

constexpr D3DCOLOR kNameColor = 0xff7ff4ff;
constexpr D3DCOLOR kTextColor = 0xffffffff;

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes of the character at p: 2 for a lead byte with a trail, else 1 (0 at the end).
size_t CharLength(const char* p)
{
    if (*p == '\0')
        return 0;
    return IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
}

// Whether the character at p is one of the set's double-byte characters.
bool InSet(const char* set, const char* p)
{
    if (CharLength(p) != 2)
        return false;
    // Stepping by whole characters keeps a trail byte and the lead byte after it from passing for
    // a match.
    for (const char* s = set; *s != '\0'; s += CharLength(s))
        if (s[0] == p[0] && s[1] == p[1])
            return true;
    return false;
}

// The bytes of a line break at p, or 0.
size_t LineBreakLength(const char* p)
{
    // The four-character form is tested first; otherwise a written-out \r\n would count as two
    // breaks.
    if (p[0] == '\\' && p[1] == 'r' && p[2] == '\\' && p[3] == 'n')
        return 4;
    if (p[0] == '\\' && (p[1] == 'r' || p[1] == 'n'))
        return 2;
    if (p[0] == '\r' && p[1] == '\n')
        return 2;
    if (p[0] == '\r' || p[0] == '\n')
        return 1;
    return 0;
}

// "{base/ruby}" at p: the spans of both parts and the whole length; false
// when the markup is not closed before the end of the text.
struct RubyMarkup {
    const char* base;
    size_t baseLength;
    const char* ruby;
    size_t rubyLength;
    size_t length;
};

bool ParseRuby(const char* p, RubyMarkup* markup)
{
    if (*p != '{')
        return false;
    const char* q = p + 1;
    markup->base = q;
    while (*q != '\0' && *q != '/')
        q += CharLength(q);
    if (*q != '/')
        return false;
    markup->baseLength = static_cast<size_t>(q - markup->base);
    markup->ruby = ++q;
    // Whole-character steps matter here, since '}' (0x7D) can also be the trail byte of a
    // Shift-JIS character.
    while (*q != '\0' && *q != '}')
        q += CharLength(q);
    if (*q != '}')
        return false;
    markup->rubyLength = static_cast<size_t>(q - markup->ruby);
    markup->length = static_cast<size_t>(q + 1 - p);
    return true;
}

void Append(MessageLineBuffer* line, const char* bytes, size_t count)
{
    // One byte stays reserved for the terminator, and whatever does not fit is dropped.
    const size_t room = kMessageLineBufferSize - 1 - line->length;
    if (count > room)
        count = room;
    std::memcpy(line->bytes + line->length, bytes, count);
    line->length += count;
    line->bytes[line->length] = '\0';
}

// Ruby characters over a base that starts at baseX: centred when wider than
// the base, else spread over it.
void DrawRuby(const MessageLayoutContext& context, const RubyMarkup& markup, int baseX, int y, D3DCOLOR color)
{
    const int cell = context.lineCell;
    const int rubyCell = 2 * cell / 5;
    const int baseWidth = static_cast<int>(markup.baseLength) * cell / 2;
    const int rubyWidth = static_cast<int>(markup.rubyLength) * (rubyCell / 2);
    const int rubyY = y + static_cast<int>(context.scale * 1.99) - rubyCell;
    const bool centred = rubyWidth > baseWidth;
    int penX = baseX + (baseWidth - rubyWidth) / 2;
    char character[3] = {};
    for (size_t k = 0; k < markup.rubyLength;) {
        const size_t length = CharLength(markup.ruby + k) == 2 && k + 1 < markup.rubyLength ? 2 : 1;
        std::memcpy(character, markup.ruby + k, length);
        character[length] = '\0';
        k += length;
        // k already counts this character, so spread ruby is placed by its end. With a cell of 35,
        // a 4-byte base is 70 wide, and three double-byte ruby characters land at baseX + 6, + 29
        // and + 53. Seven of them, 98 wide, are centred from baseX - 14.
        const int x = centred ? penX
                              : baseX + static_cast<int>(k) * baseWidth / static_cast<int>(markup.rubyLength) -
                                    cell / 2;
        context.sink->DrawRuby(x, rubyY, color, character);
        penX += static_cast<int>(length) * (rubyCell / 2);
    }
}

} // namespace

bool LayoutMessageText(const MessageLayoutContext& context, const char* text, int x, int y, size_t* consumed,
                       MessageLineBuffer* line, D3DCOLOR color, bool honourBreaks)
{
    const size_t cells = context.faceShown && !context.backlogOpen ? 24 : 30;
    // Counted in bytes, two to a cell: 46 beside a face, else 58. The cell held back leaves room
    // for a hanging mark.
    const size_t limit = 2 * cells - 2;
    const size_t startLength = line->length;
    bool printable = true;
    for (;;) {
        const char* p = text + *consumed;
        if (honourBreaks) {
            if (const size_t breakLength = LineBreakLength(p); breakLength != 0) {
                *consumed += breakLength;
                break;
            }
        }
        // The terminator is consumed as well, so a finished text leaves *consumed one past its
        // length, while a line that merely wrapped does not.
        if (*p == '\0') {
            *consumed += 1;
            break;
        }
        size_t length = CharLength(p);
        char character[2] = {p[0], length == 2 ? p[1] : '\0'};
        const unsigned char first = static_cast<unsigned char>(*p);
        // Single bytes outside the printable ASCII range are laid out as a space and make the
        // result false.
        if (length == 1 && (first < ' ' || first > '~')) {
            character[0] = ' ';
            printable = false;
        }
        // A base too long even for a fresh line falls through and is laid out as ordinary
        // characters, braces included. Breaking for it would repeat forever without consuming
        // anything.
        if (RubyMarkup markup{}; ParseRuby(p, &markup) && markup.baseLength <= limit - startLength) {
            if (line->length + markup.baseLength > limit)
                break;
            const int baseX = x + static_cast<int>(line->length) * context.lineCell / 2;
            Append(line, markup.base, markup.baseLength);
            if (g_MsgUseRuby != 0 && markup.rubyLength != 0)
                DrawRuby(context, markup, baseX, y, color);
            *consumed += markup.length;
            continue;
        }
        if (p[0] == '#' && p[1] >= '0' && p[1] <= '9') {
            const char* word = GetGlobalWordByNumber(p[1] - '0');
            const size_t wordLength = std::strlen(word);
            // A word is moved whole to the next line unless this one holds nothing but its indent;
            // then it is cut, because another break would make no progress.
            if (line->length + wordLength > limit) {
                if (line->length > startLength)
                    break;
                Append(line, word, limit - line->length); // a word too long for any line is cut
            } else {
                Append(line, word, wordLength);
            }
            *consumed += 2;
            continue;
        }
        // A full line still takes one character from KinsokuChars, which may not begin a line. If
        // a second one follows, both go to the next line.
        if (line->length >= limit) {
            if (!InSet(KinsokuChars, p))
                break;
            if (InSet(KinsokuChars, p + length)) // not two hanging in a row
                break;
        }
        Append(line, character, length);
        *consumed += length;
    }
    context.sink->DrawLine(x, y, color, line->bytes);
    return printable;
}

void StartMessageLine(const char* text, MessageLineBuffer* line)
{
    // Text lines start one cell left of the name's x, so this full-width space brings them level
    // with it, while an opening bracket hangs in the margin.
    if (!InSet(OpeningChars, text))
        Append(line, "　", 2);
}

bool LayoutMessageLine(const MessageLayoutContext& context, const char* text, size_t* consumed, bool* newPage,
                       bool nameMode)
{
    if (g_MessageLineCount < 0)
        g_MessageLineCount = 0;
    if (nameMode && g_MessageLineCount == 0)
        *newPage = true;
    if (*newPage) {
        context.sink->ClearText();
        g_PageAutoWait = static_cast<uint32_t>(g_MsgAutoInterval);
        *newPage = false;
    }
    const int cell = context.lineCell;
    MessageLineBuffer line;
    bool printable = true;
    if (nameMode) {
        const int x = context.nameX + (context.faceShown ? 6 * cell : 0);
        // The name is read through a copy, so *consumed does not move; the line count stays as it
        // is too.
        size_t nameConsumed = *consumed;
        printable = LayoutMessageText(context, text, x, context.nameRow, &nameConsumed, &line, kNameColor, false);
    } else {
        if (text[*consumed] == '\0') {
            *consumed += 1;
            return true;
        }
        StartMessageLine(text + *consumed, &line);
        const int x = context.nameX + (context.faceShown ? 5 * cell : -cell);
        // At font size 32 the first line lies 17 below textTop and the second, with a lineHeight
        // of 48, at 65.
        const int y = context.textTop + context.fontHeight * 22 / 40 + g_MessageLineCount * context.lineHeight;
        printable = LayoutMessageText(context, text, x, y, consumed, &line, kTextColor, true);
        ++g_MessageLineCount;
    }
    // Without a voice the setting cuts the wait to 1. Otherwise each line adds half the unit per
    // byte: 40 bytes at unit 50 add 1000.
    if (g_VoicePlayed == 0 && g_MsgAutoNoVoiceToSkip != 0)
        g_PageAutoWait = 1;
    else
        g_PageAutoWait += static_cast<uint32_t>(line.length) * static_cast<uint32_t>(g_MsgAutoUnit) / 2;
    return printable;
}
