// Items put down on the floor and thrown across it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "dungeon/battle/TurnLoop.h"
#include "dungeon/battle/UnitActions.h"
#include "gamedata/BuiltinTables.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

// The player stands in the middle of the room, on (3, 3), from the constructor on. The tests use
// that cell as the place to drop on and to throw from.
class ItemPlacing : public BattleWorld {
protected:
    ItemPlacing() { SetUpPlayerRoom(); }

    static BtItem Item(int32_t id, int32_t count = 1)
    {
        BtItem item{};
        item.InitItem(id, 0, 0, count);
        return item;
    }
};

TEST_F(ItemPlacing, AnItemDropsOntoTheFirstFreeCellOfTheRings)
{
    struct Case {
        const char* name;
        bool occupied; // an item already lies on (3, 3)
        // Ring 0 is the cell itself and ring 1 the eight cells around it. The player on (3, 3)
        // does not take the cell; only a lying item does.
        int32_t lastRing;
        bool placed;
        int32_t ring; // of the cell it lands on
    };
    const Case cases[] = {
        {"the cell itself", false, 0, true, 0},
        {"a taken cell sends it to the first ring", true, 1, true, 1},
        {"no room in the rings", true, 0, false, 0},
    };
    for (const Case& c : cases) {
        CBattleUnit* lying = c.occupied ? FloorItem(kFood, 1, 3, 3) : nullptr;
        // Counted after the lying item was made, so the difference is the placed item alone.
        const size_t before = g_UnitList.size();
        EXPECT_EQ(PlaceItem(Item(kDrink, 2), 3, 3, false, 0, c.lastRing, false), c.placed) << c.name;
        // Has to stop the test on failure, because the last unit of the list is taken for the
        // placed item next.
        ASSERT_EQ(g_UnitList.size(), before + (c.placed ? 1 : 0)) << c.name;
        if (c.placed) {
            auto* unit = static_cast<CBattleUnit*>(g_UnitList.back());
            EXPECT_EQ(g_CurrentMap->TileAt(unit->cellX, unit->cellY)->object, unit) << c.name;
            // The larger of the two distances is the ring: a landing on (4, 2) gives max(1, 1) =
            // 1.
            EXPECT_EQ(std::max(std::abs(unit->cellX - 3), std::abs(unit->cellY - 3)), c.ring) << c.name;
            EXPECT_EQ(int32_t{unit->item.count}, 2) << c.name;
            EXPECT_EQ(unit->offset.y, 2.0f) << c.name << ": it drops in";
            // The fall from height 2 is over after an eighth of a second.
            unit->UpdateMotion(0.125);
            EXPECT_EQ(unit->offset.y, 0.0f) << c.name;
            delete unit;
        }
        // Frees (3, 3) for the next row; deleting a null pointer does nothing.
        delete lying;
    }
}

TEST_F(ItemPlacing, ALoggedPutNamesTheItemAndARaceItemIsIdentifiedAndClean)
{
    EXPECT_TRUE(PlaceItem(Item(kDrink), 1, 1, true, 0, 0, false));
    EXPECT_NE(LogText().find("置いた"), std::string::npos);

    g_BtData.items.push_back(ItemKind(4300, ITEMTYPE_ORNAMENT, 1));
    // The kind itself carries both flags, so an item that comes out without them had them taken
    // off on the way to the floor.
    g_BtData.items.back().flags |= kItemUnidentified | kItemCursed;
    SetUnitInfo(4300, 2);
    EXPECT_TRUE(scene->DropRaceItem(4300, 5, 5, false, 0, 3, false));
    const CBattleUnit* ornament = g_CurrentMap->TileAt(5, 5)->object;
    ASSERT_NE(ornament, nullptr);
    EXPECT_FALSE(ornament->item.Has(kItemUnidentified));
    EXPECT_FALSE(ornament->item.Has(kItemCursed));
    EXPECT_EQ(int32_t{ornament->item.count}, 1);
    // No item kind has this id, so the drop reports false.
    EXPECT_FALSE(scene->DropRaceItem(4999, 5, 5, false, 0, 3, false)) << "no such item";
}

TEST_F(ItemPlacing, AThrownItemFliesUntilACreatureOrAWallStopsIt)
{
    struct Case {
        const char* name;
        bool enemyAhead; // an enemy two cells east
        bool hits;
        int32_t landingX;
    };
    // Columns run from 0 to 6, so a throw east from column 3 has three cells before the edge.
    const Case cases[] = {
        {"the wall stops it at the room's edge", false, false, 6},
        {"the enemy takes it", true, true, 5},
    };
    for (const Case& c : cases) {
        CBattleUnit* enemy = c.enemyAhead ? Place(110, 5, 3) : nullptr;
        EXPECT_EQ(ThrowItem(Item(kSpear), 3, 3, DIR_EAST, 0.2, 6), c.hits) << c.name;
        CBattleUnit* flying = scene->FlyingObject();
        ASSERT_NE(flying, nullptr) << c.name;
        EXPECT_TRUE(flying->inFlight);
        // The landing is decided at the throw: extra already tells a hit from a miss while the
        // item is still in the air.
        EXPECT_EQ(flying->item.extra, c.hits ? 1.0 : 0.0) << c.name;
        EXPECT_EQ(g_CurrentMap->TileAt(3, 3)->object, nullptr) << c.name << ": it holds no cell in flight";
        // 0.1 is less than the 0.2 the throw waits, so the item must not have moved yet. The next
        // step of 1.0 takes it past the wait and the whole flight.
        flying->UpdateMotion(0.1);
        EXPECT_EQ(flying->position.x, CellPosition(3, 3).x) << c.name << ": it waits for the throw";
        flying->UpdateMotion(1.0);
        EXPECT_EQ(flying->position.x, CellPosition(c.landingX, 3).x) << c.name;
        EXPECT_EQ(flying->offset.y, c.hits ? 2.0f : 0.0f) << c.name << ": only a miss drops to the floor";
        // Removed so that FlyingObject finds the next row's item and not this one.
        delete flying;
        delete enemy;
    }
}


// A thrown sword that strikes a creature acts on the cell it came down on:
// the creature it struck is hurt, the thrower and a creature behind are not,
// however near they stand. Its trail flies with the throw, from the thrower
// to the creature, and its hit shows on the creature alone.
TEST_F(ItemPlacing, AThrownWeaponHurtsOnlyTheCreatureItStruck)
{
    struct Case {
        const char* name;
        int32_t item;
        int32_t action; // the item's own
        int32_t struckX;
        int32_t trail;  // effect kinds
        int32_t hit;
    };
    const Case cases[] = {
        {"a sword at a creature two cells off", 1000, 1000, 5, 13004, 13000},
        {"a wooden sword at a creature beside", 1010, 1001, 4, 13005, 1001},
    };
    // The built-in effect table is needed because the trail and hit kinds in the rows come from
    // it, not from fixture skills.
    g_BtData.skillEffects = BuildSkillEffectTable();
    for (const Case& c : cases) {
        // The registry and the outcome queue last through the whole test. Both are emptied for
        // each row, or the exact counts below would include the row before.
        m_effects.ClearAllEffects();
        g_BtData.items.push_back(ItemKind(c.item, ITEMTYPE_WEAPON, 1));
        // The action is set apart from the item id, as they can differ: item 1010 uses action
        // 1001.
        g_BtData.items.back().skill = c.action;
        SetUnitInfo(c.item, 2);
        scene->outcomes.clear();
        CBattleUnit* struck = Fighter(110, c.struckX, 3, 100);
        // Directly behind the struck creature on the line of flight, where a hit area measured
        // from the wrong cell would reach it.
        CBattleUnit* behind = Fighter(110, c.struckX + 1, 3, 100);
        // The action names the item by its bag slot, which GiveItem returns.
        ASSERT_EQ(RunUnitAction(scene, MakeAction(kActionThrow, player, DIR_EAST, GiveItem(c.item))), 1) << c.name;
        CBattleUnit* flying = scene->FlyingObject();
        ASSERT_NE(flying, nullptr) << c.name;
        // Far longer than the longest flight here, 0.125, so the weapon has arrived before it is
        // settled.
        flying->UpdateMotion(2.0);
        EXPECT_TRUE(SettleFlyingObject()) << c.name;
        // Counts queued records that take HP. The queue is not resolved in this test, so the
        // creatures' own HP would show nothing.
        const auto losses = [this](const CBattleUnit* unit) {
            const std::vector<BtOutcome> all = OutcomesFor(unit);
            return std::count_if(all.begin(), all.end(), [](const BtOutcome& o) { return o.hpChange < 0.0; });
        };
        EXPECT_EQ(losses(struck), 1) << c.name;
        EXPECT_EQ(losses(behind), 0) << c.name;
        EXPECT_EQ(losses(player), 0) << c.name << ": the thrower";
        const std::vector<const CDelayEffect*> trails = Delayed(c.trail);
        ASSERT_EQ(trails.size(), 1u) << c.name;
        EXPECT_EQ(trails[0]->m_position.x, player->position.x) << c.name;
        EXPECT_EQ(trails[0]->m_target.x, struck->position.x) << c.name;
        // Each cell takes 0.0625: two cells give 0.125, one gives 0.0625. Sixteenths are exact in
        // binary, so comparing for equality holds.
        EXPECT_EQ(trails[0]->m_param2, (c.struckX - 3) * 0.0625) << c.name << ": the flight time";
        const std::vector<const CDelayEffect*> hits = Delayed(c.hit);
        ASSERT_EQ(hits.size(), 1u) << c.name;
        EXPECT_EQ(hits[0]->m_position.x, struck->position.x) << c.name;
        // The next row puts its creatures on columns 4 and 5, and this row's struck creature
        // stands on 5.
        delete struck;
        delete behind;
    }
}

} // namespace

namespace {

class PutDown : public ItemPlacing {};

TEST_F(PutDown, TheWholeStackGoesUnderfootUnlessSomethingLiesThere)
{
    const int32_t slot = GiveItem(kFood, 3);
    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionPut, player, DIR_SOUTH, slot)), 1);
    // An empty bag shows that all three went down in one action, not a single piece.
    EXPECT_TRUE(g_BtData.tools.empty());
    const CBattleUnit* lying = g_CurrentMap->TileAt(3, 3)->object;
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(int32_t{lying->item.count}, 3);
    EXPECT_NE(LogText().find("置いた"), std::string::npos);

    // The food from the first half still lies on (3, 3). The put is refused with 0 rather than
    // moved to a neighbouring cell, and the bag must not lose the item.
    const int32_t next = GiveItem(kDrink, 1);
    EXPECT_EQ(RunUnitAction(scene, MakeAction(kActionPut, player, DIR_SOUTH, next)), 0) << "the cell is taken";
    EXPECT_EQ(g_BtData.CountToolItem(kDrink, false), 1) << "the item stays in the bag";
}

} // namespace
