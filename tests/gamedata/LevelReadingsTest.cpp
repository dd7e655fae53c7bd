/*
 * Checks the values that are read from tables by level: the weight of an APPEARTYPE record,
 * interpolated between its points, and the range for a generated weapon or armour, which is
 * lowered for each attribute. Both run through lists of cases that include levels outside the
 * table, and the int32 limit and an empty table are tried separately.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gamedata/GeneratedRange.h"
#include "tests/gamedata/TableFolder.h"

namespace {

// Fills the points from the front; a record has 16, so a longer list must not be passed.
APPEARTYPE Candidate(std::vector<AppearTypePoint> points)
{
    APPEARTYPE record = RecordWithId<APPEARTYPE>(1);
    for (size_t i = 0; i < points.size(); ++i)
        record.points[i] = points[i];
    return record;
}

TEST(LevelReadingsTest, TheWeightFollowsThePointsOfItsLevel)
{
    struct Case {
        const char* what;
        std::vector<AppearTypePoint> points;
        int32_t level;
        int32_t weight;
    };
    // Level 2 is a quarter of the way from 1 to 5, 10 + 20 / 4 = 15. Level 6 is a quarter of the
    // way from 5 to 9, 30 - 30 / 4 = 22.5, cut to 22.
    const std::vector<AppearTypePoint> rising = {{1, 10}, {5, 30}, {9, 0}};
    const Case cases[] = {
        {"below the first point", rising, 0, 0},
        {"on the first point", rising, 1, 10},
        {"between, truncated", rising, 2, 15},
        {"falling, truncated", rising, 6, 22},
        {"the last point holds on", rising, 50, 0},
        {"a single point holds from its level", {{3, 7}}, 40, 7},
        {"a first point of {0, 0} offers nothing", {{0, 0}, {5, 30}}, 5, 0},
        {"two points of one level take the first", {{2, 10}, {2, 40}, {6, 40}}, 2, 10},
        {"every point filled", std::vector<AppearTypePoint>(16, {4, 9}), 4, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Candidate(c.points).WeightAt(c.level), c.weight) << c.what;
}

TEST(LevelReadingsTest, TheGeneratedRangeIsTheLevelsRecordLoweredForEveryAttribute)
{
    const std::vector<WEAPONINFO> weapons = {{1, 10}, {5, 20}, {10, 40}};
    struct Case {
        int32_t level;
        int attrs;
        int32_t minimum, maximum;
    };
    // Each attribute takes 5 off both ends: {10, 40} with two attributes gives 0 and 30. Level 7
    // uses the last record and -3 the first.
    const Case cases[] = {{0, 0, 1, 10}, {1, 0, 5, 20}, {2, 2, 0, 30}, {7, 0, 10, 40}, {-3, 0, 1, 10}};
    for (const Case& c : cases) {
        GeneratedRange range{};
        ASSERT_TRUE(GetGeneratedRange(weapons, c.level, c.attrs, &range)) << c.level;
        EXPECT_EQ(range.minimum, c.minimum) << c.level;
        EXPECT_EQ(range.maximum, c.maximum) << c.level;
    }
    GeneratedRange low{};
    ASSERT_TRUE(GetGeneratedRange(std::vector<ARMORINFO>{{INT32_MIN + 1, 0}}, 0, 1, &low));
    EXPECT_EQ(low.minimum, INT32_MIN) << "lowered no further than the limit";
    EXPECT_EQ(low.maximum, -5);

    GeneratedRange untouched{};
    EXPECT_FALSE(GetGeneratedRange(std::vector<ARMORINFO>{}, 1, 0, &untouched));

    ITEMINFO item = RecordWithId<ITEMINFO>(1000);
    item.attrs[0].code = 1;
    item.attrs[3].code = 5;
    // Slots 0 and 3 are used, so the count must not stop at the first empty slot.
    EXPECT_EQ(CountUsedAttrSlots(item), 2);
}

} // namespace
