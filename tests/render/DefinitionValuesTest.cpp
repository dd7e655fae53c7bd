#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "render/DefinitionValues.h"
#include "tests/render/TokenLoader.h"

namespace {

// Reads the text's first token with `read` through a ValueReader.
template <typename Read>
void ReadFirst(const std::string& text, Read read)
{
    TokenLoader loader;
    loader.parse = [&](char*) {
        loader.UngetToken();
        ValueReader values(loader);
        read(values);
        return true;
    };
    loader.ParseText(text.data(), text.size());
    ASSERT_TRUE(loader.parsed) << text;
}

// Integers are read as atoi reads them, but a number beyond an int is
// refused instead of wrapping into a small value that a range check would
// let through.
TEST(ValueReaderTest, IntegersOutsideAnIntAreRefused)
{
    using Optional = ValueReader::Optional;
    const struct {
        const char* text;
        bool read;
        int value;
        Optional optional;
    } kCases[] = {
        {"7", true, 7, Optional::Present},
        {"-12", true, -12, Optional::Present},
        {"+3", true, 3, Optional::Present},
        {"1.5", true, 1, Optional::Present},
        {"2147483647", true, INT_MAX, Optional::Present},
        {"-2147483648", true, INT_MIN, Optional::Present},
        {"2147483648", false, 0, Optional::Wrong},
        {"-2147483649", false, 0, Optional::Wrong},
        {"4294967298", false, 0, Optional::Wrong},
        {"99999999999999999999999", false, 0, Optional::Wrong},
        {"abc", false, 0, Optional::Wrong},
        {"@key", false, 0, Optional::Absent},
    };
    for (const auto& c : kCases) {
        ReadFirst(c.text, [&](ValueReader& values) {
            int value = 0;
            EXPECT_EQ(values.Integer(value), c.read) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        });
        ReadFirst(c.text, [&](ValueReader& values) {
            int value = 0;
            EXPECT_EQ(values.OptionalInteger(value), c.optional) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        });
    }
}

} // namespace
