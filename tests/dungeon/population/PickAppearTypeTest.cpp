#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dungeon/population/PickAppearType.h"
#include "engine/system/Random.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/population/PopulationFixture.h"

namespace {

using PickAppearTypeTest = PopulationFixture;

constexpr int32_t kKind = 3;

// Candidates A (weight 10 at level 1 rising to 30 at level 11, held above)
// and B (20 from level 5 on), and C of another kind.
std::vector<APPEARTYPE> TwoCandidates()
{
    return {AppearRecord(kKind, 1, {{1, 10}, {11, 30}}), AppearRecord(kKind, 2, {{5, 20}}),
            AppearRecord(kKind + 1, 3, {{1, 1000}})};
}

TEST_F(PickAppearTypeTest, WeightsAreInterpolatedHeldAboveTheLastPointAndDrawnOnce)
{
    g_BtData.appearTypes = TwoCandidates();
    struct Case {
        int32_t level;
        int32_t weightA; // B weighs 20
    };
    const Case cases[] = {{5, 18}, {6, 20}, {10, 28}, {11, 30}, {12, 30}, {500, 30}};
    for (uint32_t seed = 0; seed < 40; ++seed) {
        for (const Case& c : cases) {
            SeededRandom random(seed);
            CRandom expected = g_Random;
            const int32_t drawn = static_cast<int32_t>(expected.NextInt() % (c.weightA + 20));
            EXPECT_EQ(PickAppearType(kKind, c.level), drawn < c.weightA ? 1 : 2) << "level " << c.level;
            EXPECT_EQ(g_Random.w, expected.w) << "one draw at level " << c.level;
        }
    }
}

TEST_F(PickAppearTypeTest, ALoneCandidateIsTakenWithoutADrawAndNoneGivesZero)
{
    g_BtData.appearTypes = TwoCandidates();
    g_BtData.appearTypes.push_back(AppearRecord(kKind, 4, {{1, 0}, {3, 0}})); // weighs nothing
    struct Case {
        int32_t kind;
        int32_t level;
        int32_t id;
    };
    const Case cases[] = {
        {kKind, 1, 1},     // B appears from level 5, candidate 4 weighs 0
        {kKind, 4, 1},
        {kKind, 0, 0},     // below every first point
        {kKind + 1, 7, 3}, // the other kind's only candidate
        {kKind + 2, 7, 0}, // a kind without candidates
    };
    for (const Case& c : cases) {
        const CRandom before = g_Random;
        EXPECT_EQ(PickAppearType(c.kind, c.level), c.id) << "kind " << c.kind << " level " << c.level;
        EXPECT_EQ(g_Random.w, before.w) << "no draw: kind " << c.kind << " level " << c.level;
    }
}

} // namespace
