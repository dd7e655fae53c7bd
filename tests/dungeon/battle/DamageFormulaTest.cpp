/*
 * Feeds hand-made values to the two damage calculations and compares the exact results, with no
 * floor, unit or global state involved. Each damage row switches on one factor or a small group,
 * so a failing row points at the step that went wrong.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dungeon/battle/DamageFormula.h"
#include "gamedata/BtStatus.h"
#include "gamedata/SkillRecords.h"

namespace {

TEST(DamageFormula, DefenceCriticalAndBoostsInOrder)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The numbers fix the order of steps. With both boosts, 30 - 20 / 2 = 20, doubled is 40,
    // halved is 20; boosting the attack before the defence came off would give 25. In the
    // truncation row 7 - 0.5 = 6.5 becomes 6.
    const struct {
        const char* name;
        DamageFactors factors;
        double damage;
    } cases[] = {
        {"half the defence comes off", {.attack = 30, .defence = 20}, 20},
        {"never below 1", {.attack = 5, .defence = 100}, 1},
        {"defence ignored", {.attack = 5, .defence = 100, .ignoreDefence = true}, 5},
        {"a critical doubles", {.attack = 30, .defence = 20, .critical = true}, 40},
        {"a critical never below the undefended value", {.attack = 30, .defence = 100, .critical = true}, 30},
        {"attack up doubles, defence up halves",
         {.attack = 30, .defence = 20, .attackUp = true, .defenceUp = true},
         20},
        {"the second character's arm halves", {.attack = 30, .weakArm = true}, 15},
        {"ornaments take their percent", {.attack = 100, .guardPercent = 30}, 70},
        {"ornaments take at most all, the floor stays", {.attack = 100, .guardPercent = 250}, 1},
        {"two halvings quarter", {.attack = 100, .halvings = 2}, 25},
        {"a card on a boss", {.attack = 100, .scale = 0.75}, 75},
        {"truncated", {.attack = 7, .defence = 1}, 6},
        {"not a number hits for 1", {.attack = kNaN, .defence = 3}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DamageAmount(c.factors), c.damage) << c.name;
}

TEST(DamageFormula, SkillValueSumsEveryValueAndSpiritTimesPower)
{
    SKILLINFO skill{};
    for (int i = 0; i < 7; ++i) {
        skill.param.values[i] = 1.0;      // addends
        skill.param.values[7 + i] = 2.0;  // multipliers
    }
    // Distinct values expose a swapped index. The fourth, spirit, stays out of the sum, while the
    // seventh, power, counts twice: once in the sum of 24 and once as the factor in 4 x 2 x 7. The
    // total is 111.
    const double values[7] = {1, 2, 3, 4, 5, 6, 7};
    // (1+2+3+5+6+7) x 2 + 6 addends, plus 4 x 2 x 7 + 1.
    EXPECT_EQ(SkillBaseValue(skill, values), 48 + 6 + 57);
}

} // namespace
