/*
 * Checks how a dungeon floor is filled with enemies, items and traps: how many there are, where
 * they stand and which kinds are chosen. A test first calls NewFloor, which builds a map from a
 * seed and makes it g_CurrentMap, then runs a spawn or placement function and reads the outcome
 * back from the global g_UnitList. Stage, appearance tables and item records sit in g_BtData,
 * which the fixture fills and single tests change before they place anything. Random choices come
 * from g_Random, so a count can be foretold by drawing it and then putting the generator back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dungeon/RescueServices.h"
#include "dungeon/floor/FloorParams.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/population/FloorPopulation.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/system/Random.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/population/PopulationFixture.h"

namespace {

// The static_cast holds only as long as g_UnitList contains nothing but battle units. The vector
// is a snapshot: units spawned or deleted later do not change it, so callers take a new one after
// a step.
std::vector<CBattleUnit*> Units()
{
    std::vector<CBattleUnit*> units;
    for (CBtUnit* unit : g_UnitList)
        units.push_back(static_cast<CBattleUnit*>(unit));
    return units;
}

// The predicate is passed as a pointer to member function, so one loop counts enemies, items or
// traps.
int CountUnits(bool (CBattleUnit::*is)() const)
{
    int count = 0;
    for (const CBattleUnit* unit : Units())
        count += (unit->*is)() ? 1 : 0;
    return count;
}

// The first fault of the units on the map: a unit off its tile's slot or
// on a wall, a slot holding a unit that is elsewhere, or a unit that cannot
// be reached from the first one; "" when there is none.
std::string PlacementFault(RogueMap& map)
{
    const std::vector<CBattleUnit*> units = Units();
    for (const CBattleUnit* unit : units) {
        const RogueTile* tile = map.TileAt(unit->cellX, unit->cellY);
        if (tile == nullptr || tile->kind == kTileWall)
            return "unit " + std::to_string(unit->Id()) + " stands on no floor";
        // A tile has one slot for a creature and one for an object, so an item may lie under an
        // enemy. Of two creatures on one tile the slot can name only one, and the other is
        // reported here.
        if ((unit->IsCreature() ? tile->unit : tile->object) != unit)
            return "unit " + std::to_string(unit->Id()) + " shares its tile";
    }
    // The loop above showed that every listed unit fills its own slot. Equal totals then prove
    // that no slot holds anything else: with 8 units listed, a pointer left behind on some other
    // tile makes 9 occupants.
    int occupants = 0;
    for (const RogueTile& tile : map.tiles)
        occupants += (tile.unit != nullptr) + (tile.object != nullptr);
    if (occupants != static_cast<int>(units.size()))
        return "tiles hold " + std::to_string(occupants) + " units, the list " + std::to_string(units.size());
    if (units.empty())
        return "";
    std::vector<char> reached(map.tiles.size(), 0);
    // A breadth-first search from the first unit over the four straight neighbours. Diagonal steps
    // are not taken, so two areas that touch only at a corner count as separate.
    std::deque<RoguePoint> pending{{units[0]->cellX, units[0]->cellY}};
    reached[static_cast<size_t>(units[0]->cellX + units[0]->cellY * map.tileWidth)] = 1;
    while (!pending.empty()) {
        const RoguePoint p = pending.front();
        pending.pop_front();
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : steps) {
            const RogueTile* next = map.TileAt(p.x + s[0], p.y + s[1]);
            // The index may be meaningless for a position off the map, so the condition below
            // tests next for null before it looks into reached.
            const size_t index = static_cast<size_t>(p.x + s[0] + (p.y + s[1]) * map.tileWidth);
            if (next == nullptr || next->kind == kTileWall || reached[index])
                continue;
            // Marked when queued and not when taken out, so that a tile with several reached
            // neighbours enters the queue once.
            reached[index] = 1;
            pending.push_back({p.x + s[0], p.y + s[1]});
        }
    }
    for (const CBattleUnit* unit : units) {
        if (!reached[static_cast<size_t>(unit->cellX + unit->cellY * map.tileWidth)])
            return "unit " + std::to_string(unit->Id()) + " cannot be reached";
    }
    return "";
}

// Each test gets its own object and with it an empty map pointer; a test must call NewFloor before
// it places units. Model loading is off for as long as the object lives.
class FloorPopulationTest : public PopulationFixture {
protected:
    FloorPopulationTest() { SetModelLoading(false); }
    ~FloorPopulationTest() override
    {
        // The units go first, while the map they stand on still exists: the map member is
        // destroyed only after this body. The rescue service is unset because a test registers a
        // local object, which is gone by now.
        DeleteAllUnits();
        g_CurrentMap = nullptr;
        SetModelLoading(true);
        SetRescueServices(nullptr);
    }

    // A new floor of the fixture's stage, current and without units.
    void NewFloor(uint32_t seed)
    {
        // The units and the global pointer are dropped before the assignment destroys the old map,
        // so g_CurrentMap does not point at a dead one in between.
        DeleteAllUnits();
        g_CurrentMap = nullptr;
        map = std::make_unique<RogueMap>();
        SeededRandom random(seed);
        const RogueMapParam param = ChooseRogueMapParam(g_BtData.stage, PopulationLevel(), STAGETYPE_DUNGEON, 0, 0);
        // A failed ASSERT leaves only this function, and the calling test runs on. g_CurrentMap is
        // then still null, as it is set only once the map has been built.
        ASSERT_TRUE(map->CreateRogueMap(param));
        g_CurrentMap = map.get();
        ResetRoomUnitCounts();
    }

    std::unique_ptr<RogueMap> map;
};

// The count a population step will draw first, without drawing it.
int32_t NextAppearCount(int32_t kind)
{
    // The whole generator is copied and put back, so the next step starts from the same state and
    // draws the same count, provided that the count is its first draw.
    const CRandom before = g_Random;
    const int32_t count = g_BtData.GetAppearCount(kind, PopulationLevel());
    g_Random = before;
    return count;
}

// The three steps run one after another on the same floor, so items must find room among enemies,
// and traps among both. Each count is foretold right before its step, because the step before it
// has moved the generator on.
TEST_F(FloorPopulationTest, FloorsGetTheTablesCountsOneCreatureAndOneObjectToATileAllWithinReach)
{
    for (uint32_t seed = 0; seed < 200; ++seed) {
        NewFloor(seed);
        SeededRandom random(seed);
        const int32_t enemies = NextAppearCount(1);
        SpawnFloorEnemies();
        ASSERT_EQ(CountUnits(&CBattleUnit::IsEnemy), enemies) << "seed " << seed;

        // The fixture's groups each offer one item, so the total caps them.
        const CRandom before = g_Random;
        // The total is drawn first and the groups 3 to 9 after it in rising order; another order
        // would give other numbers from the same generator. With a total of 5 and groups adding up
        // to 4, four items are expected.
        const int32_t total = g_BtData.GetAppearCount(2, PopulationLevel());
        int32_t sum = 0;
        for (int32_t group = 3; group <= 9; ++group)
            sum += g_BtData.GetAppearCount(group, PopulationLevel());
        g_Random = before;
        ResetRoomUnitCounts();
        PlaceFloorItems(true);
        ASSERT_EQ(CountUnits(&CBattleUnit::IsItem), std::min(total, sum)) << "seed " << seed;

        const int32_t traps = NextAppearCount(10);
        ResetRoomUnitCounts();
        PlaceFloorTraps(true);
        ASSERT_EQ(CountUnits(&CBattleUnit::IsTrap), traps) << "seed " << seed;

        ASSERT_EQ(PlacementFault(*map), "") << "seed " << seed;
        for (const CBattleUnit* unit : Units()) {
            if (unit->IsItem()) {
                // No frame has run since the placement, so a unit that fades in or out would show
                // a ratio between 0 and 1 here.
                ASSERT_EQ(unit->VisibilityRatio(), 1.0f) << "items show at once, seed " << seed;
            }
            if (unit->IsTrap() && (unit->state.flags & kStateRevealed) == 0) {
                ASSERT_EQ(unit->VisibilityRatio(), 0.0f) << "hidden traps are hidden at once, seed " << seed;
            }
        }
    }
}

// A refused trap is drawn again, and the step gives up after 100 refusals in a row. The spirit
// spring case shows both sides: the first of the three is placed, the second is refused until the
// limit, which leaves one trap and the log line.
TEST_F(FloorPopulationTest, TrapsTheFloorMayNotHaveAreRedrawnAHundredTimesAtMost)
{
    struct Case {
        const char* name;
        std::vector<APPEARTYPE> traps;
        bool allowDeadly;
        int placed; // of 3
        bool logged;
    };
    const Case cases[] = {
        {"only pitfalls, not allowed", {AppearRecord(10, TRAP_PITFALL, {{0, 1}})}, false, 0, true},
        {"only death traps, not allowed", {AppearRecord(10, TRAP_DEATH, {{0, 1}})}, false, 0, true},
        {"only pitfalls, allowed", {AppearRecord(10, TRAP_PITFALL, {{0, 1}})}, true, 3, false},
        {"only spirit springs: one to a floor", {AppearRecord(10, TRAP_HEAL_SP, {{0, 1}})}, true, 1, true},
    };
    // Minimum and maximum are both 3, so the number wanted does not depend on the seed.
    g_BtData.appearCounts = {CountRecord(10, 3, 3)};
    for (const Case& c : cases) {
        NewFloor(7);
        // A capture for each case, so that the line logged in one case is not found in the next.
        LogCapture caseLog;
        g_BtData.appearTypes = c.traps;
        PlaceFloorTraps(c.allowDeadly);
        EXPECT_EQ(CountUnits(&CBattleUnit::IsTrap), c.placed) << c.name;
        EXPECT_EQ(caseLog.Contains("PlaceFloorTraps: 100 draws in a row"), c.logged) << c.name;
    }
}

TEST_F(FloorPopulationTest, ItemsAreLeftUnidentifiedOnlyWhenAsked)
{
    // With the flag set on every kind, the argument alone decides whether a placed item is
    // unidentified. The fixture rebuilds the database for the next test.
    for (ITEMINFO& kind : g_BtData.items)
        kind.flags |= kItemUnidentified;
    for (bool keep : {false, true}) {
        for (uint32_t seed = 0; seed < 20; ++seed) {
            NewFloor(seed);
            PlaceFloorItems(keep);
            // Guards the loop below, which would pass on a floor without items.
            ASSERT_GT(CountUnits(&CBattleUnit::IsItem), 0);
            for (const CBattleUnit* unit : Units())
                ASSERT_EQ(unit->item.IsUnidentified(), keep) << "seed " << seed << " item " << unit->Id();
        }
    }
}

// Nuts appear up to level 4, apples from 5: the kind placed tells the item
// level. Three items, or as many as the groups offer in a hard maze.
TEST_F(FloorPopulationTest, HardMazesAndTheStagesThatCountDoublePlaceDeeperItems)
{
    // The weights leave one candidate at a time: nuts weigh 1 up to level 4 and 0 at level 5,
    // where apples begin. The kind placed therefore does not depend on a draw.
    g_BtData.appearTypes = {AppearRecord(6, kNuts, {{0, 1}, {4, 1}, {5, 0}}),
                            AppearRecord(6, FOOD_P_APPLE, {{5, 1}})};
    // The total is 3 while the only group offers 6, so 3 items show that the total caps the groups
    // and 6 show that it does not.
    g_BtData.appearCounts = {CountRecord(2, 3, 3), CountRecord(6, 6, 6)};
    struct Case {
        int32_t stage;
        int difficulty;
        int32_t id;
        int count;
    };
    const Case cases[] = {
        {STAGE_FOREST, 2, kNuts, 3},        {STAGE_MAZE, 0, kNuts, 3},          {STAGE_MAZE, 1, kNuts, 3},
        {STAGE_MAZE, 2, FOOD_P_APPLE, 6},   {STAGE_FESTIVAL, 0, FOOD_P_APPLE, 3}, {STAGE_PACK3B, 0, FOOD_P_APPLE, 3},
    };
    for (const Case& c : cases) {
        // Stage and difficulty are set before NewFloor, since the map's parameters are chosen from
        // the stage.
        g_BtData.stage = c.stage;
        SetVar("Difficulty", c.difficulty);
        NewFloor(9);
        PlaceFloorItems(true);
        EXPECT_EQ(CountUnits(&CBattleUnit::IsItem), c.count) << "stage " << c.stage << " difficulty " << c.difficulty;
        for (const CBattleUnit* unit : Units())
            EXPECT_EQ(unit->Id(), c.id) << "stage " << c.stage << " difficulty " << c.difficulty;
    }
}

TEST_F(FloorPopulationTest, TheTutorialStageHasNoCursedAndNoRareItems)
{
    g_BtData.stage = STAGE_TUTORIAL;
    // A list of what may appear, so any rare piece that the fixture's database also holds fails
    // the search.
    const std::vector<int32_t> normal = {kSword, kArmour, kRing, kNuts, kPotion, kCard, kBox};
    int items = 0;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        NewFloor(seed);
        PlaceFloorItems(true);
        for (const CBattleUnit* unit : Units()) {
            ++items;
            ASSERT_NE(std::find(normal.begin(), normal.end(), unit->Id()), normal.end()) << "seed " << seed;
            ASSERT_FALSE(unit->item.Has(kItemCursed)) << "seed " << seed;
            ASSERT_EQ(unit->item.refine, 0) << "no value roll, seed " << seed;
        }
    }
    // The checks sit inside the loop over the units, so this makes sure that they ran: more than
    // one item a floor on average.
    EXPECT_GT(items, 100);
}

// A rescue service that knows one request.
class OneRescue final : public RescueServices {
public:
    bool QueryRescue(int id, RescueRecord* record) override
    {
        // Noted before the answer is chosen, so the test also sees questions that were refused.
        asked.push_back(id);
        if (id != 42)
            return false;
        record->id = 42;
        record->enemy = enemy;
        return true;
    }
    bool SearchRescue(int, int, int, RescueRecord*) override { return false; }

    int enemy = kBoss;
    std::vector<int> asked;
};

// The table offers only slimes, which makes the fallback recognisable. Request 42 naming the boss
// gives the boss; request 41 is unknown, and kNuts is the id of an item, so both of these give a
// slime.
TEST_F(FloorPopulationTest, SpawnEnemyTakesTheRescueRequestsEnemyOrFallsBackToThePick)
{
    OneRescue rescue;
    SetRescueServices(&rescue);
    struct Case {
        const char* name;
        int rescueId;
        int enemy; // of the request
        int32_t race;
    };
    const Case cases[] = {
        {"the request's enemy", 42, kBoss, kBoss},
        {"no such request", 41, kBoss, kSlime},
        {"a request naming no enemy race", 42, kNuts, kSlime},
    };
    g_BtData.appearTypes = {AppearRecord(1, kSlime, {{0, 1}})};
    for (const Case& c : cases) {
        NewFloor(3);
        SetVar("BtlRescueID", c.rescueId);
        rescue.enemy = c.enemy;
        rescue.asked.clear();
        const CBattleUnit* unit = SpawnEnemy(-1, RACE_RESCUE_ENEMY, -1, -1, -1);
        ASSERT_NE(unit, nullptr) << c.name;
        EXPECT_EQ(unit->Id(), c.race) << c.name;
        // The vector must hold the one id, so the service is asked exactly once, also when its
        // answer is of no use.
        EXPECT_EQ(rescue.asked, std::vector<int>{c.rescueId}) << c.name;
    }
    // The fixture does not reset this variable, so the test does it. With the table emptied as
    // well, no race is left to pick and SpawnEnemy returns null.
    SetVar("BtlRescueID", 0);
    g_BtData.appearTypes.clear();
    EXPECT_EQ(SpawnEnemy(-1, 0, -1, -1, -1), nullptr) << "no race offered";
}

TEST_F(FloorPopulationTest, AnEnemyGoesWhereItIsToldFacingTheWayItIsTold)
{
    NewFloor(5);
    // at() throws if the floor has no room, which ends the test with a clear failure.
    const RogueRect room = map->tileRooms.at(0);
    CBattleUnit* unit = SpawnEnemy(7, kBat, room.x + 1, room.y + 1, 6);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->cellX, room.x + 1);
    EXPECT_EQ(unit->cellY, room.y + 1);
    EXPECT_EQ(unit->GetDir(), 6);
    EXPECT_EQ(unit->status.level, 7);
    EXPECT_EQ(map->TileAt(room.x + 1, room.y + 1)->unit, unit);
}

// The same 200 seeds are used for each case, so a race or stage that must not carry food is tried
// with the very seeds that give food to a slime in the forest.
TEST_F(FloorPopulationTest, OneEnemyInFifteenCarriesFoodButNoBossAndNotOnTheQuietStages)
{
    struct Case {
        int32_t stage;
        int32_t race;
        bool carries;
    };
    const Case cases[] = {
        {STAGE_FOREST, kSlime, true},     {STAGE_FOREST, kBoss, false}, {STAGE_FOREST, RACE_PRETA, false},
        {STAGE_FOREST, 750, false},       {STAGE_TUTORIAL, kSlime, false}, {STAGE_EDIT, kSlime, false},
        {STAGE_FESTIVAL, kSlime, false},
    };
    const std::vector<int32_t> foods = {FOOD_NUTS, FOOD_P_APPLE, FOOD_P_MUSHROOM, FOOD_S_FRUIT};
    NewFloor(11);
    for (const Case& c : cases) {
        g_BtData.stage = c.stage;
        int carrying = 0;
        for (uint32_t seed = 0; seed < 200; ++seed) {
            SeededRandom random(seed);
            CBattleUnit* unit = SpawnEnemy(1, c.race, -1, -1, -1);
            ASSERT_NE(unit, nullptr);
            if (unit->item.id != 0) {
                ++carrying;
                EXPECT_NE(std::find(foods.begin(), foods.end(), unit->item.id), foods.end()) << unit->item.id;
                EXPECT_EQ(unit->item.count, 1);
            }
            // Deleted at once, as all 1400 spawns of this test share one floor.
            delete unit;
        }
        if (c.carries) {
            // Integer division gives 200 / 15 = 13, so the bounds are 6 and 26 and a count from 7
            // to 25 passes. That is wide enough for chance and still tells one in fifteen from one
            // in five or one in fifty.
            EXPECT_GT(carrying, 200 / 15 / 2) << "race " << c.race << " on stage " << c.stage;
            EXPECT_LT(carrying, 200 / 15 * 2) << "race " << c.race << " on stage " << c.stage;
        } else {
            EXPECT_EQ(carrying, 0) << "race " << c.race << " on stage " << c.stage;
        }
    }
}

} // namespace
