/*
 * Draws many summon plans per summoner from a fixed random state and checks which races turn up.
 * Summoners with a paired race must give the same plan on every draw; for the others the races
 * drawn are gathered in sets and compared after the loop. The shared generator is copied first and
 * put back last.
 */
#include <gtest/gtest.h>

#include <set>

#include "dungeon/battle/SummonRaces.h"
#include "engine/system/Random.h"
#include "script/ScriptConstants.h"

namespace {

TEST(SummonRaces, GreatSummonersCallTwoOfTheirKindOthersOneNearOneFar)
{
    const CRandom saved = g_Random;
    SeedRandom(3);
    const struct {
        int32_t summoner;
        int32_t pair; // 0: one near, one far
    } cases[] = {{RACE_MISYAGUGI, RACE_TOAD}, {RACE_B_OTAKU, RACE_OTAKU}, {RACE_B_EEL, RACE_EEL}, {RACE_TENGU, 0},
                 {RACE_WARRIOR, 0}};
    for (const auto& c : cases) {
        std::set<int32_t> near;
        std::set<int32_t> far;
        // The exact set sizes below hold only if every possible race comes up at least once, hence
        // so many draws.
        for (int i = 0; i < 400; ++i) {
            const SummonPlan plan = PlanSummon(c.summoner);
            if (c.pair != 0) {
                ASSERT_EQ(plan.nearCount, 2);
                EXPECT_EQ(plan.nearRaces[0], c.pair);
                EXPECT_EQ(plan.nearRaces[1], c.pair);
                EXPECT_EQ(plan.farRace, 0);
                continue;
            }
            ASSERT_EQ(plan.nearCount, 1);
            near.insert(plan.nearRaces[0]);
            far.insert(plan.farRace);
        }
        // A paired summoner leaves both sets empty, so the set checks would fail for it.
        if (c.pair != 0)
            continue;
        const bool warrior = c.summoner == RACE_WARRIOR;
        EXPECT_EQ(near.count(RACE_PRETA), 1u) << c.summoner;
        EXPECT_EQ(near.count(RACE_CYCLOPS), 1u) << c.summoner;
        EXPECT_EQ(near.count(RACE_CAT), warrior ? 1u : 0u) << c.summoner;
        EXPECT_EQ(near.size(), warrior ? 19u : 17u)
            << c.summoner << ": the fifteen common races, and cats and eels for the warrior";
        const std::set<int32_t> farRaces =
            warrior ? std::set<int32_t>{RACE_PRETA, RACE_CAT, RACE_EEL} : std::set<int32_t>{RACE_PRETA};
        EXPECT_EQ(far, farRaces) << c.summoner;
    }
    g_Random = saved;
}

} // namespace
