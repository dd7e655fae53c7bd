#include <gtest/gtest.h>

#include <string>

#include "engine/net/UrlCodec.h"

namespace {

TEST(UrlCodecTest, EscapeKeepsPlainBytesAndEscapesTheRest)
{
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"abc-XYZ_09.~", "abc-XYZ_09.~"},
        {"a b", "a%20b"},
        {"a&b=c+d%", "a%26b%3Dc%2Bd%25"},
        {"\t\n", "%09%0A"},
        {"\x82\xA0", "%82%A0"},                     // a double-byte character: both bytes
        {"\x83\x41", "%83%41"},                     // a trail byte in the ASCII range goes with its lead
        {"\xB1", "%B1"},                            // half-width katakana
        {std::string("x\x82", 2), "x%82"},          // a lead byte at the end escapes alone
        {std::string("\x82 a", 3), "%82%20a"},      // a lead byte before a non-trail byte
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlEscape(c.text), c.escaped) << c.text;
}

TEST(UrlCodecTest, UnescapeTurnsEscapesBackAndCopiesEverythingElse)
{
    struct Case {
        std::string text;
        std::string plain;
    };
    const Case cases[] = {
        {"a%20b", "a b"}, {"%82%a0", "\x82\xA0"}, {"a+b", "a+b"}, {"100%", "100%"}, {"%4", "%4"}, {"%zz1", "%zz1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UrlUnescape(c.text), c.plain) << c.text;
    const std::string every = [] {
        std::string text;
        for (int byte = 0; byte < 256; ++byte)
            text += static_cast<char>(byte);
        return text;
    }();
    EXPECT_EQ(UrlUnescape(UrlEscape(every)), every);
}

TEST(UrlCodecTest, Base64ForUrlEscapesPlusAndSlashAndPadsTheEscapedLength)
{
    struct Case {
        std::string bytes;
        std::string encoded;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "YWJj"},
        {"ab", "YWI="},
        {"a", "YQ=="},
        {"\xFB", "%2bw"},         // already four characters long: no padding
        {"\xFF\xFF", "%2f%2f8="}, // "//8" escaped, then padded to 8
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64EncodeForUrl(c.bytes.data(), c.bytes.size()), c.encoded);
    const std::string longInput(200, 'x');
    EXPECT_EQ(Base64EncodeForUrl(longInput.data(), longInput.size()).find_first_of("\r\n"), std::string::npos)
        << "no line breaks in a URL";
}

} // namespace
