// The player's hunger and regeneration, action by action.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "dungeon/battle/PlayerUpkeep.h"
#include "dungeon/battle/UnitActions.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

// A hundredth of the maximum HP comes back per action. Odd actions drop the fraction and even ones
// round to the nearest: 10.5 gives 10 then 11, 0.8 gives 0 then 1, 1.2 gives 1 both times.
// Starving takes 5 %, so 52.5 becomes -52.
TEST(PlayerUpkeep, RegenerationAndHungerFollowTheMaximumAndTheCount)
{
    struct Case {
        const char* name;
        double fullness;
        double maxHp;
        bool regenerates;
        int32_t counter;
        // Its length is also the number of actions run, so fullnessChange needs at least as many
        // entries.
        std::vector<double> hp;       // per action
        std::vector<double> fullnessChange;
        int32_t counterAfter;
    };
    const Case cases[] = {
        {"1,050 gives 10 and 11 in turn", 50, 1050, true, 0, {10, 11, 10, 11}, {0, 0, 0, 0}, 4},
        {"80 gives 1 every second action", 50, 80, true, 0, {0, 1, 0, 1}, {0, 0, 0, 0}, 4},
        {"a maximum of 120 has no half to round up", 50, 120, true, 0, {1, 1}, {0, 0}, 2},
        {"the puzzle stage regenerates nothing", 50, 1050, false, 0, {0, 0}, {0, 0}, 2},
        {"the tenth action costs a point of fullness", 50, 80, true, 8, {0, 1, 0}, {0, -1, 0}, 1},
        {"a starving player loses 5 % and the count restarts", 0, 1050, true, 6, {-52, -52}, {0, 0}, 0},
        {"a count from a save past the limit ends the meal", 50, 80, true, INT_MAX, {1}, {-1}, 0},
        {"a damaged maximum regenerates nothing", 50, -5, true, 0, {0}, {0}, 1},
    };
    for (const Case& c : cases) {
        // One counter runs through all actions of a case, since the result depends on its value.
        // From 8, the second action is the tenth: it costs a point and sets 0, and the third
        // leaves 1.
        int32_t counter = c.counter;
        for (size_t i = 0; i < c.hp.size(); ++i) {
            const UpkeepChange change = NextPlayerUpkeep(c.fullness, c.maxHp, false, c.regenerates, &counter);
            EXPECT_EQ(change.hp, c.hp[i]) << c.name << ", action " << i + 1;
            EXPECT_EQ(change.fullness, c.fullnessChange[i]) << c.name << ", action " << i + 1;
        }
        EXPECT_EQ(counter, c.counterAfter) << c.name;
    }
}

// A meal sets the count to 0 whatever it was. With 0 fullness the same action would cost 52 HP
// without the meal.
TEST(PlayerUpkeep, EatingRestartsTheCountAndStarvingStopsOnAMeal)
{
    int32_t counter = 7;
    const UpkeepChange meal = NextPlayerUpkeep(50, 1050, true, true, &counter);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(meal.fullness, 0.0);
    EXPECT_EQ(meal.hp, 11.0) << "the meal's action counts as an even one";

    counter = 4;
    const UpkeepChange starved = NextPlayerUpkeep(0, 1050, true, true, &counter);
    EXPECT_EQ(starved.hp, 0.0) << "no loss on the action that eats";
    EXPECT_EQ(counter, 0);
}

// Runs the same upkeep through real unit actions, where the count lives in g_BtData.turnStep and
// the changes arrive as queued records.
class PlayerUpkeepActions : public BattleWorld {
protected:
    PlayerUpkeepActions() { SetUpPlayerRoom(); }

    // The fullness change of the upkeep record each pass queues.
    std::vector<double> PassAndCollect(int actions)
    {
        std::vector<double> changes;
        for (int i = 0; i < actions; ++i) {
            // Emptied before every action, so that the one record found belongs to this action and
            // not to an earlier one.
            scene->outcomes.clear();
            EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionPass, player, DIR_SOUTH)), 1);
            const std::vector<BtOutcome> records = OutcomesFor(player);
            EXPECT_EQ(records.size(), 1u);
            // The check above does not stop the test, so an empty list must not be indexed. The
            // result is then shorter and the caller's comparison fails.
            if (!records.empty())
                changes.push_back(records[0].fullnessChange);
        }
        return changes;
    }
};

TEST_F(PlayerUpkeepActions, EveryTenthActionCostsFullnessAndAMealRestartsTheCount)
{
    std::vector<double> changes = PassAndCollect(10);
    EXPECT_EQ(changes, std::vector<double>({0, 0, 0, 0, 0, 0, 0, 0, 0, -1}));
    // Moves the count to 4. Without a restart by the meal the next cost would come well before the
    // tenth action, and the last check would fail.
    PassAndCollect(4);

    const int32_t slot = GiveItem(kFood, 3);
    scene->outcomes.clear();
    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionUse, player, DIR_SOUTH, slot)), 1);
    EXPECT_EQ(g_BtData.turnStep, 0) << "eating restarts the count";
    // The braces make a copy, since a packed field cannot be bound to the reference the macro
    // takes.
    EXPECT_EQ(int32_t{g_BtData.tools[static_cast<size_t>(slot)].count}, 2) << "one piece eaten";

    changes = PassAndCollect(10);
    EXPECT_EQ(changes, std::vector<double>({0, 0, 0, 0, 0, 0, 0, 0, 0, -1})) << "ten actions after the meal";
}

TEST_F(PlayerUpkeepActions, TheRecordWaitsABitHoldsNothingAndSkipsThePoisonedAndTheSkillOfOneHp)
{
    RunUnitAction(scene, MakeAction(kActionPass, player, DIR_SOUTH));
    std::vector<BtOutcome> records = OutcomesFor(player);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].delay, 0.2);
    EXPECT_TRUE(records[0].ready) << "the turn loop goes on while it waits";
    EXPECT_EQ(records[0].hpChange, 10.0) << "the first action of a count is odd";

    scene->outcomes.clear();
    // The count stands at 1 from the pass before, so the check below can tell standing still from
    // going on to 2.
    player->SetCounter(kCounterPoison, 3);
    RunUnitAction(scene, MakeAction(kActionPass, player, DIR_SOUTH));
    EXPECT_TRUE(OutcomesFor(player).empty()) << "poison takes the place of the upkeep";
    EXPECT_EQ(g_BtData.turnStep, 1) << "the count stands still";

    player->SetCounter(kCounterPoison, 0);
    scene->outcomes.clear();
    RunUnitAction(scene, MakeAction(kActionSkill, player, DIR_SOUTH, 31));
    // The skill may queue records of its own for the player. The upkeep's record is known by being
    // ready with a delay of 0.2, as the first part of this test showed.
    for (const BtOutcome& outcome : OutcomesFor(player))
        EXPECT_FALSE(outcome.ready && outcome.delay == 0.2) << "only the skill's own records, no upkeep";
}

} // namespace
