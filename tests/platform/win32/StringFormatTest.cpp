/*
 * Checks the text and the returned length of wsprintfA for a set of directives, and that output
 * past the fixed limit is cut.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/win32/StringFormat.h"

namespace {

TEST(StringFormat, DirectivesTheGameUses)
{
    char out[kFormatStringLimit];
    // The call in the second argument has filled out before the body reads it, so each check sees
    // its own output.
    auto check = [&](const std::string& expected, int count) {
        EXPECT_EQ(std::string(out), expected);
        EXPECT_EQ(count, static_cast<int>(expected.size()));
    };
    check("a-12b", wsprintfA(out, "a%db", -12));
    check("[  7][7  ][007][-07]", wsprintfA(out, "[%3d][%-3d][%03d][%03d]", 7, 7, 7, -7));
    check("2147483647 -2147483648", wsprintfA(out, "%d %i", INT_MAX, INT_MIN));
    check("4294967295 ffffffff FF 0x1f", wsprintfA(out, "%u %x %X %#x", 0xFFFFFFFFu, 0xFFFFFFFFu, 255u, 31u));
    check("12 -3", wsprintfA(out, "%ld %hd", 12L, -3));
    check("x[ab  ][  ab]abc(null)", wsprintfA(out, "%c[%-4.2s][%4.2s]%s%s", 'x', "abc", "abc", "abc", nullptr));
    // An unknown directive and a lone "%" at the end are copied as they stand.
    check("100% %q %", wsprintfA(out, "100%% %q %"));
    // CP932 text passes untouched, trail bytes '\' (ソ 83 5C) and '@' included.
    check("\x83\x5C\x83\x40:\x83\x5C", wsprintfA(out, "\x83\x5C\x83\x40:%s", "\x83\x5C"));
}

TEST(StringFormat, OutputStopsAt1023BytesAndANul)
{
    std::string longText(3000, 'a');
    char out[kFormatStringLimit + 16];
    std::fill(std::begin(out), std::end(out), '#');
    EXPECT_EQ(wsprintfA(out, "%s%d", longText.c_str(), 5), kFormatStringLimit - 1);
    EXPECT_EQ(out[kFormatStringLimit - 1], '\0');
    EXPECT_EQ(out[kFormatStringLimit], '#') << "nothing beyond the limit is touched";
    // Padding counts towards the limit too: a width of 2000 is cut to 1023 bytes.
    EXPECT_EQ(wsprintfA(out, "%2000d", 1), kFormatStringLimit - 1);
}

} // namespace
