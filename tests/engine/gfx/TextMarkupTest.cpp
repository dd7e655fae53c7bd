#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/gfx/TextMarkup.h"

namespace {

constexpr DWORD kDefault = 0x80FFFFFF;

// The tokens as a string: characters as themselves ("{xxxx}" for double-byte
// ones), "/" for a line break, "<aarrggbb>" for a colour.
std::string Walk(const char* text, bool codes = true)
{
    TextMarkupReader reader(text, kDefault, codes);
    TextToken token;
    std::string out;
    char buffer[16];
    while (reader.Next(&token)) {
        if (token.kind == TextToken::LineBreak) {
            out += '/';
        } else if (token.kind == TextToken::Color) {
            std::snprintf(buffer, sizeof buffer, "<%08x>", token.color);
            out += buffer;
        } else if (token.doubleByte) {
            std::snprintf(buffer, sizeof buffer, "{%04x}", token.code);
            out += buffer;
        } else {
            out += static_cast<char>(token.code);
        }
    }
    return out;
}

TEST(TextMarkup, ColourCodesBreaksAndEscapes)
{
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"a[ff0000]b[]c", "a<80ff0000>b<80ffffff>c"},
        {"[FF00ff00]x", "<ff00ff00>x"},    // a full alpha is kept
        {"[7f0000ff]x", "<800000ff>x"},    // a lower one gives way to the default's
        {"[0]x", "<80ffffff>x"},           // 0 is the default colour
        {"[1g]x", "<80000020>x"},          // letters beyond f count on, as they always did
        {"\\[ff0000]", "[ff0000]"},        // an escaped bracket is text
        {"a\\\\b", "a\\b"},
        {"a\nb\r\nc\rd\n\re", "a/b/c/d//e"},
        {"\x8a\xbf\x8e\x9a", "{8abf}{8e9a}"}, // kanji
        {"\x83\x5c" "a", "{835c}a"},       // a trail byte that is a backslash stays part of its character
        {"\\\x8a\xbf", "{8abf}"},
        {"\xb1\xb2", "\xb1\xb2"},          // half-width katakana are single bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(Walk(c.text), c.tokens) << c.text;
}

TEST(TextMarkup, DisabledCodesAreSkippedWithTheDefaultColour)
{
    EXPECT_EQ(Walk("a[ff0000]b[]c", false), "a<80ffffff>b<80ffffff>c");
}

TEST(TextMarkup, TextCutShortEndsTheWalkInsideItsBytes)
{
    // Each text is copied into a buffer of exactly its size, so ASan sees a
    // read past the NUL.
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"ab[ff00", "ab<8000ff00>"}, // unterminated code
        {"ab\\", "ab"},              // trailing escape
        {"ab\x8a", "ab"},            // lead byte without its trail byte
        {"[", "<80ffffff>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string exact(c.text);
        auto* buffer = new char[exact.size() + 1];
        exact.copy(buffer, exact.size());
        buffer[exact.size()] = '\0';
        EXPECT_EQ(Walk(buffer), c.tokens) << c.text;
        delete[] buffer;
    }
    TextToken token;
    TextMarkupReader none(nullptr, kDefault, true);
    EXPECT_FALSE(none.Next(&token));
}

} // namespace
