/*
 * Feeds UTF-16 byte strings in both byte orders to Utf16ToUtf8 and checks the UTF-8 it returns
 * along with its flag for undamaged input.
 */
#include "platform/os/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using std::string_literals::operator""s;

TEST(Utf16ToUtf8, DecodesEitherByteOrderAndMarksDamage)
{
    const struct {
        const char* name;
        // The s suffix keeps the zero bytes, where a plain C string would end at the first.
        // Little-endian 3D D8 00 DE reads as D83D DE00, the pair for U+1F600.
        std::string bytes;
        bool bigEndian;
        std::string utf8;
        bool intact;
    } cases[] = {
        {"little-endian", "A\0\x42\x30"s, false, "Aあ", true},
        {"big-endian", "\0A\x30\x42"s, true, "Aあ", true},
        {"surrogate pair", "\x3D\xD8\x00\xDE"s, false, "😀", true},
        {"lone high surrogate", "\x3D\xD8\x41\x00"s, false, "\uFFFDA", false},
        {"lone low surrogate", "\xDC\x00"s, true, "\uFFFD", false},
        {"last odd byte", "A\0B"s, false, "A", false},
        {"nothing", ""s, false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Utf16Text text = platform::Utf16ToUtf8(c.bytes, c.bigEndian);
        EXPECT_EQ(text.utf8, c.utf8);
        EXPECT_EQ(text.intact, c.intact);
    }
}

} // namespace
