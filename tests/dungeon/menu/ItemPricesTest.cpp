/*
 * Checks the arithmetic behind the town's lists: what an entry sells for, how many refine steps
 * can be paid, and how many pieces may be sold or bought. The sale and refine functions take a bag
 * index and read the entry, its kind and the money from global data, so the tests write those
 * before each call.
 */
#include "dungeon/menu/ItemPrices.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/gamedata/PartyFixture.h"

namespace {

// Refine step r costs (r + 1) x 100 in the fixture's table.
using ItemPricesTest = PartyFixture;

TEST_F(ItemPricesTest, SellPriceByRefineRule)
{
    struct Case {
        const char* name;
        int32_t price;
        int32_t refineMaximum;
        int32_t refine;
        int32_t count;
        int32_t expected;
    };
    // One piece is rounded up before the count multiplies it: (101 + 4) / 5 = 21, twice is 42, and
    // (101 + 1) / 2 = 51, three times is 153. The count is not held to the stack, which has a
    // single sword here.
    const Case cases[] = {
        {"unrefined refinable: a fifth, rounded up", 101, 99, 0, 2, 2 * 21},
        {"refine maximum 0: a half, rounded up", 101, 0, 0, 3, 3 * 51},
        {"refine 3 adds the cost of step 2 -> 3", 100, 99, 3, 1, (100 + 300 + 4) / 5},
        {"refined below 0 adds nothing", 100, 99, -2, 1, 20},
        {"no pieces", 100, 0, 0, 0, 0},
        {"held at the int32 limit", INT_MAX, 0, 0, 99, INT_MAX},
    };
    for (const Case& c : cases) {
        Kind(kSword).price = c.price;
        Kind(kSword).refine = c.refineMaximum;
        BtItem sword = Item(kSword);
        sword.refine = c.refine;
        g_BtData.tools = {sword};
        EXPECT_EQ(SellPrice(0, c.count), c.expected) << c.name;
    }
    EXPECT_EQ(SellPrice(1, 1), 0) << "outside the bag";
    EXPECT_EQ(SellPrice(-1, 1), 0) << "the floor item is not for sale";
}

TEST_F(ItemPricesTest, RefineStepsStopAtTheMoneyAndTheMaximum)
{
    struct Case {
        const char* name;
        int32_t money;
        int32_t refine;
        int32_t refineMaximum;
        int32_t expected;
    };
    // From refine 5 the next steps cost 600 and 700, so 1300 pays for exactly two.
    const Case cases[] = {
        {"money for exactly three steps", 100 + 200 + 300, 0, 99, 3},
        {"one short of the third", 599, 0, 99, 2},
        {"the maximum comes first", 1000000, 0, 2, 2},
        {"from refine 5 on", 600 + 700, 5, 99, 2},
        {"at the maximum", 1000000, 4, 4, 0},
        {"not even one step", 99, 0, 99, 0},
        {"free steps past 99 run past the search: none", 0, 99, 1000, 0},
    };
    for (const Case& c : cases) {
        g_BtData.money = c.money;
        Kind(kSword).refine = c.refineMaximum;
        BtItem sword = Item(kSword);
        sword.refine = c.refine;
        g_BtData.tools = {sword};
        EXPECT_EQ(RefineCountLimit(0), c.expected) << c.name;
    }
}

TEST_F(ItemPricesTest, SalesStopAtTheMoneyCap)
{
    Kind(kRiceBall).price = 10; // 5 a piece
    g_BtData.tools = {Item(kRiceBall, 3)};
    struct Case {
        int32_t money;
        int32_t expected;
    };
    // At 5 a piece, room for 15 takes all three and room for 14 only two; room for 5 takes one and
    // for 4 none.
    for (const Case c : {Case{0, 3}, {kMoneyCap - 15, 3}, {kMoneyCap - 14, 2}, {kMoneyCap - 5, 1},
                         {kMoneyCap - 4, 0}, {kMoneyCap, 0}}) {
        g_BtData.money = c.money;
        EXPECT_EQ(SellCountLimit(0), c.expected) << "money " << c.money;
    }
    // The money is still at the cap from the last case, so pieces worth 0 must pass although no
    // room is left.
    Kind(kRiceBall).price = 0;
    EXPECT_EQ(SellCountLimit(0), 3) << "worthless pieces always fit";
}

TEST_F(ItemPricesTest, BuyingIsBoundByRoomAndMoney)
{
    struct Case {
        int32_t room;
        int32_t money;
        int32_t price;
        int32_t expected;
    };
    // The smaller of room and money / price wins: 500 / 100 = 5 cuts a room of 9 to 5 but leaves 3
    // alone. Price 0 cannot be a divisor, so room alone decides and gives 4.
    const Case cases[] = {{3, 500, 100, 3}, {9, 500, 100, 5}, {9, 99, 100, 0}, {0, 500, 100, 0}, {4, 0, 0, 4}};
    for (const Case& c : cases) {
        g_BtData.money = c.money;
        EXPECT_EQ(BuyCountLimit(c.room, c.price), c.expected) << c.room << " " << c.money << " " << c.price;
    }
}

} // namespace
