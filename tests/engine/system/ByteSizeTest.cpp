/*
 * Pins down how byte counts are shown as text: whole bytes below 1024, then KB to TB with two
 * decimals that are cut, not rounded.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "engine/system/ByteSize.h"

namespace {

TEST(FormatByteSize, PicksTheUnitAndCutsToTwoDecimals)
{
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0byte"},
        {1023, "1023byte"},
        {1024, "1.00KB"},
        {1536, "1.50KB"},
        {1048575, "1023.99KB"},       // cut, not rounded up to the next unit
        {1048576, "1.00MB"},
        {4294967296ULL, "4.00GB"},    // beyond 32 bits
        {6979321856ULL, "6.50GB"},
        {1099511627776ULL, "1.00TB"},
        {1125899906842624ULL, "1024.00TB"}, // no unit above TB
        {UINT64_MAX, "16777215.99TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(FormatByteSize, TwoResultsInOneLineStayApart)
{
    char line[64];
    // Both temporaries live until the call ends, so the two pointers are valid together; one
    // shared buffer would print the same text twice.
    std::snprintf(line, sizeof(line), "%s/%s", FormatByteSize(512).c_str(), FormatByteSize(2048).c_str());
    EXPECT_STREQ(line, "512byte/2.00KB");
}

} // namespace
