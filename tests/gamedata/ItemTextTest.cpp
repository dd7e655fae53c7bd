/*
 * Checks the texts made for items: display names, the summary of worn equipment, descriptions, and
 * the cutting of text to a buffer's size. Items are set up field by field and the result is
 * compared as a whole string, except for extreme strengths, where the number is searched for. The
 * byte counts in the cutting test take two bytes for a Japanese character, so the literals must be
 * compiled to a double-byte encoding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gamedata/BoundedText.h"
#include "gamedata/PartyFunctions.h"
#include "tests/gamedata/PartyFixture.h"

namespace {

using ItemTextTest = PartyFixture;

TEST_F(ItemTextTest, DisplayNamesCarryPrefixRefineAndCount)
{
    struct Case {
        const char* name;
        BtItem item;
        bool noCount;
        bool shortPrefix;
        const char* expected;
    };
    BtItem poison = Item(kSword);
    // Code 1 gives the prefix 毒の in the long form and 毒- in the short one.
    poison.attrs[0] = {1, 0.3};
    poison.refine = -1;
    BtItem bright = Item(kSword, 1, kItemRareCritical);
    bright.refine = 2;
    // Both guard flags are set, yet only the sleep guard of 0x20000 reaches the name.
    BtItem guarded = Item(kArmour, 1, 0x20000 | 0x40000);
    const Case cases[] = {
        {"a stack", Item(kRiceBall, 3), false, false, "おにぎり x3"},
        {"a stack without its count", Item(kRiceBall, 3), true, false, "おにぎり"},
        {"poison, long", poison, false, false, "毒の刀-1"},
        {"poison, short", poison, false, true, "毒-刀-1"},
        {"rare critical", bright, false, false, "曇りなき刀+2"},
        {"the first guard", guarded, false, false, "睡眠守りの鎧"},
        {"unknown stack", Item(kRiceBall, 2, kItemUnidentified), false, false, "？ ？ ？ x2"},
        {"unknown piece", Item(kRiceBall, 1, kItemUnidentified), false, false, "？ ？ ？"},
        {"the kind's own corrosion-proofing", Item(kPlainSword), false, false, "木刀"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.item.GetItemDisplayName(c.noCount, c.shortPrefix, false)), c.expected) << c.name;
    EXPECT_STREQ(Item(kRiceBall, 1, kItemUnidentified).GetItemDisplayName(false, false, true), "おにぎり");
}

TEST_F(ItemTextTest, EquipNamesSummariseWhatIsWornOrSayNone)
{
    EXPECT_STREQ(BTL_GetEquipName(0, 1), "なし");
    BtItem sword = Item(kSword, 1, kItemEquipped10 | kItemRustproof | kItemCursed | 0x20000);
    sword.refine = 3;
    sword.attrs[0] = {2, 0.3};
    // Code 77 has no short name and shows as ？, but it keeps its place in the list.
    sword.attrs[1] = {77, 0.3};
    g_BtData.tools = {Item(kRiceBall), sword};
    EXPECT_STREQ(BTL_GetEquipName(0, 1), "刀+3,眠,？,錆,眠守,呪");
    // The bag is unchanged, so the different answer comes from the first argument alone.
    EXPECT_STREQ(BTL_GetEquipName(20, 1), "なし");
}

TEST_F(ItemTextTest, DescriptionsListStrengthAndEffects)
{
    g_BtData.shortcuts[4] = kRiceBall;
    EXPECT_STREQ(Item(kRiceBall, 2).GetItemDescription(false),
                 "おにぎり　[808080](ショートカット:4)[]/　おいしい/　最大個数：3");
    EXPECT_STREQ(Item(kRiceBall, 1, kItemUnidentified).GetItemDescription(false), "？ ？ ？/　？？？？？？？？");

    BtItem sword = Item(kSword, 1, kItemRareCritical | kItemCursed);
    // The refine is shown beside the strength as 10-1 and is not worked into a sum of 9.
    sword.refine = -1;
    sword.attrs[0] = {1, 0.3};
    EXPECT_STREQ(sword.GetItemDescription(false),
                 "毒の刀-1/　/　攻撃力：10-1　/　効果：[0000e0]毒[]、[0000e0]稀にクリティカル[]、[ff0000]呪われている");
    EXPECT_STREQ(Item(kCard, 2).GetItemDescription(false), "札/　/　最大枚数：5");
}

TEST_F(ItemTextTest, StrengthsOfAnyTableDoubleAreShownInsideInt32)
{
    struct Case {
        double attack;
        const char* shown;
    };
    // Converting a double outside int32 is undefined in C++, so the value has to be limited first.
    // NAN compares false with both limits and needs a case of its own, shown as 0.
    const Case cases[] = {{1e300, "攻撃力：2147483647"}, {-1e300, "攻撃力：-2147483648"}, {NAN, "攻撃力：0"}};
    for (const Case& c : cases) {
        Kind(kSword).param.values[4] = c.attack;
        const std::string text = Item(kSword).GetItemDescription(false);
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    }
}

TEST_F(ItemTextTest, TextsThatDoNotFitEndOnAWholeCharacter)
{
    struct Case {
        size_t capacity;
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {8, "abcdefghij", "abcdefg"},
        {8, "あいうえ", "あいう"},      // 6 bytes: the fourth character would need 8
        {8, "aあいうえ", "aあいう"},    // 7 bytes fit exactly
        {4, "aaあ", "aa"},             // a lead byte at the last place is dropped
        {8, "ab\x82", "ab"},            // a lead byte without its trail byte is not a character
    };
    for (const Case& c : cases) {
        char buffer[16];
        // The capacity includes the terminator, so 8 leaves 7 bytes for text: one letter and three
        // characters, 1 + 3 * 2, just fit.
        BoundedText text(buffer, c.capacity);
        text.Append(c.text);
        EXPECT_EQ(std::string(text.c_str()), c.kept) << c.text;
    }
    char buffer[6];
    BoundedText text(buffer, sizeof buffer);
    // The full text 刀 x12 takes 6 bytes and the buffer has room for 5 and the terminator, so the
    // last digit goes.
    text.AppendFormat("%s x%d", "刀", 12);
    EXPECT_STREQ(text.c_str(), "刀 x1");
}

} // namespace
