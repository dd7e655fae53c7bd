/*
 * Turns a battle log format and its arguments into display text, and measures such text. The
 * printed line goes through three passes in turn, for "$" codes, "@" codes and "/" breaks; each
 * copies the line without its own markup and, depending on the ornaments worn, may put a phrase
 * there instead. One width budget, started from the printed line, goes through all three, so an
 * early insertion leaves less room for later ones. Phrases and chances are drawn from g_Random, so
 * decorating a line advances that generator.
 */
#include "dungeon/message/BattleMessage.h"

#include <algorithm>
#include <cstdarg>
#include <string>
#include <string_view>

#include "dungeon/PartyQueries.h"
#include "dungeon/message/JokePhrases.h"
#include "engine/system/Random.h"
#include "platform/win32/StringFormat.h"
#include "platform/win32/Strings.h"
#include "script/ScriptConstants.h"

namespace {

// No joke insertion may make a line wider than this.
constexpr int kLineWidthLimit = 68;

size_t CharLength(std::string_view text, size_t at)
{
    // The second byte of a character can equal a markup sign: in code page 932 "ー" is 81 5B, and
    // 5B alone is "[". Scans therefore step by whole characters. A lead byte that ends the text
    // counts as one byte, so no step goes past the end.
    return IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// The width the formatter counts: markup from "$" or "@" runs to the next
// double-byte character, and from "[" to "]".
int DisplayLength(std::string_view text)
{
    int width = 0;
    bool inCode = false, inColor = false;
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        const bool wide = CharLength(text, i) == 2;
        const char c = text[i];
        if (inColor) {
            inColor = c != ']';
            continue;
        }
        // A wide character ends the code before it is counted itself: "$0abあ" has width 2 here, as
        // "a" and "b" still belong to the code. GetTextWidth, which skips one character after "$",
        // gives 4.
        if (wide)
            inCode = false;
        if (c == '$' || c == '@')
            inCode = true;
        else if (c == '[')
            inColor = true;
        else if (!inCode && c != '/')
            width += wide ? 2 : 1;
    }
    return width;
}

int32_t Draw() { return g_Random.NextInt(); }
// The cast to unsigned keeps the index inside the list even for a negative draw. The list must not
// be empty, or the remainder divides by zero.
const char* Pick(PhraseList list) { return list[static_cast<size_t>(Draw()) % list.size()]; }

struct Ornaments {
    bool dirty, sister, mio;
};

// The insertions of one call share the width limit.
class Budget {
public:
    explicit Budget(int lineWidth) : m_used(lineWidth) {}
    // Appends the phrase when it still fits.
    bool Add(std::string* out, std::string_view phrase)
    {
        const int width = DisplayLength(phrase);
        // With 60 used, a phrase of width 10 is refused (70 > 68), and one of width 8 still fits
        // after it. A refusal changes neither the text nor the count. A line already wider than
        // the limit is not cut; it just gains nothing that has a width.
        if (m_used + width > kLineWidthLimit)
            return false;
        m_used += width;
        out->append(phrase);
        return true;
    }

private:
    int m_used;
};

std::string DollarPass(std::string_view line, const Ornaments& on, Budget& budget)
{
    std::string out;
    for (size_t i = 0; i < line.size();) {
        const size_t length = CharLength(line, i);
        if (line[i] != '$') {
            out.append(line.substr(i, length));
            i += length;
            continue;
        }
        if (i + 1 >= line.size())
            break; // a code with nothing after it ends the pass
        const char code = line[i + 1];
        // The code is stepped over before the ornament is tested, so it vanishes from the text in
        // either case; without the ornament no draw is made.
        i += 1 + CharLength(line, i + 1);
        if (!on.mio)
            continue;
        if (code == '0' && Draw() % 2 == 1) {
            if (Draw() % 2 == 1) {
                std::string phrase = Pick(joke::kNamePhrases11);
                if (Draw() % 2 == 1)
                    phrase += joke::kNameWord;
                // Phrase and word go in as one string, so they fit together or not at all.
                budget.Add(&out, phrase);
            } else {
                budget.Add(&out, joke::kNameWord);
            }
        } else if (code == '1' && Draw() % 8 == 0) {
            budget.Add(&out, joke::kAsidePhrase);
        }
    }
    return out;
}

PhraseList AtList(char code)
{
    switch (code) {
    case 'c': return joke::kAtEnding;
    case 'd': case 'p': case 'q': return joke::kAtShort;
    case 'e': case 'h': return joke::kAtMiddle;
    case 'g': return joke::kAtAfter;
    case 'i': return joke::kAtItem;
    case 'l': return joke::kAtLeft;
    case 'm': return joke::kAtRight;
    case 'n': return joke::kAtNod;
    case 'o': return joke::kAtWhole;
    default: return joke::kAtOther;
    }
}

std::string AtPass(std::string_view line, const Ornaments& on, Budget& budget)
{
    std::string out;
    // One outcome in this many leaves a code without a phrase: half of the codes with the dirty
    // ornament, a quarter without it.
    const int chance = on.dirty ? 2 : 4;
    for (size_t i = 0; i < line.size();) {
        const size_t length = CharLength(line, i);
        if (line[i] != '@') {
            out.append(line.substr(i, length));
            i += length;
            continue;
        }
        if (i + 1 >= line.size())
            break;
        const char code = line[i + 1];
        i += 1 + CharLength(line, i + 1);
        int index = -1;
        if (code == 'b') {
            if (i >= line.size())
                break; // "@b" without its index byte ends the pass
            // Byte 41 gives index 19, "えい", the first "@d" phrase. A byte below 22 gives a
            // negative index, which the range test below turns into no phrase. The byte is
            // consumed even when the sister ornament is off, as it would otherwise show up in the
            // text.
            index = static_cast<BYTE>(line[i]) - 22;
            i += CharLength(line, i);
        }
        if (!on.sister || Draw() % chance == 0)
            continue;
        if (code == 'a' || code == 'b') {
            if (code == 'a')
                index = 0;
            if (index >= 0 && static_cast<size_t>(index) < joke::kAtTable.size())
                budget.Add(&out, joke::kAtTable[static_cast<size_t>(index)]);
        } else if (code == 'f') {
            budget.Add(&out, Pick(Draw() % 20 == 0 ? joke::kAtSighRare : joke::kAtSigh));
        } else if (code == 'o') {
            // The phrase takes the place of the whole line, so it is measured against an empty
            // one. Text already copied and text still to come are both dropped. The shared budget
            // is not touched: SlashPass goes on counting from the old line's width.
            Budget whole(0);
            std::string replaced;
            if (whole.Add(&replaced, Pick(joke::kAtWhole)))
                return replaced;
        } else if (budget.Add(&out, Pick(AtList(code))) && code == 'c') {
            // Once its phrase is in, "@c" ends the line: the text after the code is dropped and
            // the closing phrase below is not tried. If the phrase did not fit, the scan goes on.
            return out;
        }
    }
    if (on.sister && Draw() % 10 == 0)
        budget.Add(&out, Pick(joke::kAtClosing));
    return out;
}

// One exclamation, as a closing one or not; may be empty when closing.
std::string Exclamation(bool closing)
{
    std::string text;
    auto aOrB = [] { return Pick(Draw() % 2 == 0 ? joke::kExclaimA : joke::kExclaimB); };
    // One time in ten two phrases are joined by up to two "ー", as in "おっ" + "ーー" + "すごい".
    if (Draw() % 10 == 0) {
        text = aOrB();
        for (int32_t fillers = Draw() % 3; fillers > 0; --fillers)
            text += "ー";
        text += aOrB();
    } else if (closing) {
        // When no phrase is taken here, the marks below can still be added, so a closing
        // exclamation may be nothing but "！！".
        if (Draw() % 2 == 0)
            text = Pick(Draw() % 4 != 0 ? joke::kExclaimC : joke::kExclaimD);
    } else {
        if (Draw() % 4 == 0)
            text = std::string(Pick(joke::kExclaimA)) + "ー";
        text += Pick(joke::kExclaimB);
    }
    if (closing) {
        if (Draw() % 2 == 0)
            for (int32_t marks = Draw() % 4; marks > 0; --marks)
                text += "！";
    } else if (Draw() % 4 == 0) {
        for (int32_t marks = Draw() % 3; marks > 0; --marks)
            text += "！";
    }
    return text;
}

std::string SlashPass(std::string_view line, const Ornaments& on, Budget& budget)
{
    std::string out;
    // The sister ornament has no say in this pass. With it alone, or with none, the breaks are
    // dropped and nothing is drawn.
    if (!on.dirty && !on.mio) {
        for (size_t i = 0; i < line.size(); i += CharLength(line, i))
            if (line[i] != '/')
                out.append(line.substr(i, CharLength(line, i)));
        return out;
    }
    auto call = [&](const char* lead) {
        std::string text = lead;
        text += Pick(joke::kCallPhrases);
        text += RandomMark6();
        return text;
    };
    if (Draw() % 2 == 1) {
        if (on.dirty)
            budget.Add(&out, Exclamation(false) + (Draw() % 2 == 0 ? "！" : "…"));
        if (on.mio)
            budget.Add(&out, call(""));
    }
    for (size_t i = 0; i < line.size(); i += CharLength(line, i)) {
        if (line[i] != '/') {
            out.append(line.substr(i, CharLength(line, i)));
            continue;
        }
        // With both ornaments on, a break gets an exclamation and then a call. Each is tried
        // against the budget on its own, so a short call may go in where the exclamation was
        // refused.
        if (on.dirty)
            budget.Add(&out, "…" + Exclamation(false) + (Draw() % 2 == 0 ? "！" : "…"));
        if (on.mio)
            budget.Add(&out, call("　"));
    }
    if (on.dirty) {
        const std::string closing = Exclamation(true);
        // Without this test an empty exclamation would still leave a lone "…" at the end of the
        // line.
        if (!closing.empty())
            budget.Add(&out, "…" + closing);
    }
    if (on.mio && Draw() % 2 == 1)
        budget.Add(&out, call("　"));
    return out;
}

// These own the text behind the returned pointers. They are separate so that a laughter tail can
// be an argument of the next FormatBattleMessage call and outlive it.
std::string g_message;
std::string g_tail;

} // namespace

const char* FormatBattleMessage(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Printing comes first, so markup inside the arguments is resolved too, and the result of an
    // earlier call may be passed in, since g_message is replaced only at the end. wvsprintfA
    // writes at most 1024 bytes, which the buffer holds.
    wvsprintfA(buffer, format, args);
    va_end(args);

    const Ornaments on = {IsEquippedByAny(ORNAMENT_DIRTY), IsEquippedByAny(ORNAMENT_SISTER),
                          IsEquippedByAny(ORNAMENT_MIO)};
    Budget budget(DisplayLength(buffer));
    // The "@" pass runs second and can throw away what the "$" pass inserted, through "@o" or
    // "@c"; the "/" pass still decorates what is left.
    const std::string marked = AtPass(DollarPass(buffer, on, budget), on, budget);
    g_message = SlashPass(marked, on, budget);
    return g_message.c_str();
}

int GetTextWidth(const char* text)
{
    const std::string_view line = text != nullptr ? text : "";
    int width = 0;
    // For "$0あ/[x]い" the code, the break and the bracketed part are skipped and the width is 2 + 2
    // = 4. A "[" that is never closed hides the rest of the text.
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if ((c == '$' || c == '@') && i + 1 < line.size()) {
            i += 1 + CharLength(line, i + 1);
            continue;
        }
        if (c == '[') {
            const size_t close = line.find(']', i);
            i = close == std::string_view::npos ? line.size() : close + 1;
            continue;
        }
        const size_t length = CharLength(line, i);
        if (c != '/' && c != '$' && c != '@')
            width += static_cast<int>(length);
        i += length;
    }
    return width;
}

const char* RandomMark5()
{
    static const char* const kMarks[] = {"☆", "♪", "～", "…", "　"};
    return kMarks[static_cast<size_t>(Draw()) % 5];
}

const char* RandomMark6()
{
    static const char* const kMarks[] = {"☆", "♪", "～", "…", "！", ""};
    return kMarks[static_cast<size_t>(Draw()) % 6];
}

bool IsLaughterTailOn() { return IsEquippedByAny(ORNAMENT_W) || IsEquippedByAny(ORNAMENT_MUSICBOX); }

const char* BattleMessageTail(int low, int high, const char* defaultText)
{
    // The default is handed back as the caller's own pointer, not copied into g_tail, so it lives
    // only as long as the caller keeps it.
    if (!IsLaughterTailOn())
        return defaultText != nullptr ? defaultText : "";
    const int count = std::clamp(RandomRange(low, high), 0, 256);
    std::string run;
    for (int i = 0; i < count; ++i)
        run += "ｗ";
    g_tail = run;
    // Longer runs grow more often: one time in 7 for a count of 3, one in 2 from 8 on. Capping the
    // count at 8 keeps the divisor at 2 or more; a count of 10 would otherwise divide by zero.
    if (count > 2 && Draw() % (10 - std::min(count, 8)) == 0) {
        char phrase[1024];
        wsprintfA(phrase, Draw() % 2 == 0 ? "%sちょｗｗｗｗおまｗｗｗｗ" : "%sっうぇｗｗｗっうぇｗｗｗ", run.c_str());
        g_tail = phrase;
    }
    return g_tail.c_str();
}
