/*
 * Checks how units sit on and move over a floor: directions, step and line tests, random
 * placement, and the tile slots that record who stands where. Floors are drawn as text rows, and
 * the larger tests run a table of cases, building the floor, placing units, asking one question
 * and deleting the units again. A placed unit is entered in its tile as `unit` or `object`, and
 * the step and placement checks read these slots together with the walls. Random tests install a
 * SeededRandom, so a run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "dungeon/unit/BattleUnit.h"
#include "gamedata/IdRanges.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/unit/UnitFixture.h"

namespace {

using Rows = std::vector<std::string>;

class UnitGrid : public UnitFixture {};

TEST_F(UnitGrid, DirectionsOfDeltasAndYaws)
{
    // Directions run clockwise from 0 for north, with y growing southward. Only the signs matter:
    // (5, 7) is 3 just as (1, 1) would be. The INT32_MIN and INT32_MAX pair would overflow if the
    // deltas were negated or subtracted.
    const struct {
        int dx, dy, dir;
    } deltas[] = {{0, -1, 0}, {1, -1, 1}, {1, 0, 2}, {5, 7, 3}, {0, 1, 4}, {-1, 1, 5}, {-9, 0, 6}, {-1, -1, 7},
                  {0, 0, -1}, {INT32_MIN, INT32_MAX, 5}};
    for (const auto& c : deltas)
        EXPECT_EQ(DirFromDelta(c.dx, c.dy), c.dir) << c.dx << "," << c.dy;

    CBattleUnit* unit = CreateBattleUnit(110);
    // Out-of-range directions wrap, negative ones too: -9 % 8 is -1 in C++, and -1 + 8 gives 7.
    for (int d = -9; d < 17; ++d) {
        unit->SetDir(d);
        EXPECT_EQ(unit->GetDir(), ((d % 8) + 8) % 8) << d;
    }
    // Each direction covers 45 degrees, so 0 ends at 22.5 on both sides. 337.6 is -22.4 after a
    // full turn, and 720 + 90 is plain east.
    const struct {
        double degrees;
        int dir;
    } yaws[] = {{22.4, 0}, {22.6, 1}, {-22.4, 0}, {-22.6, 7}, {337.6, 0}, {720 + 90, 2}};
    for (const auto& c : yaws)
        EXPECT_EQ(DirFromYaw(static_cast<float>(c.degrees * std::numbers::pi / 180)), c.dir) << c.degrees;
    EXPECT_EQ(DirFromYaw(NAN), 0);
}

TEST_F(UnitGrid, CanStepFollowsCornersSlideAndFacing)
{
    // The step from (1, 1) to (2, 2) passes (2, 1) and (1, 2). Both are walls in `corners`; in
    // `oneCorner` only (1, 2) is, and that is enough to refuse the diagonal.
    const Rows corners = {"####", "#1##", "##1#", "####"};
    const Rows oneCorner = {"####", "#11#", "##1#", "####"};
    const Rows open = {"111", "111", "111"};
    const struct {
        const char* name;
        Rows rows;
        RoguePoint at;
        std::vector<RoguePoint> blockers;
        int facing, dx, dy;
        bool slide, skipCorner, can;
        // -9 is the starting value of the output, so expecting it shows that a refused step leaves
        // the caller's direction alone. With slide, a blocked (1, 1) becomes horizontal 2 when
        // facing north or south and vertical 4 when facing east. If only one of the two is free,
        // that one is taken even against the facing.
        int dir;
    } cases[] = {
        {"between two walls", corners, {1, 1}, {}, 0, 1, 1, false, false, false, -9},
        {"corner rule skipped", corners, {1, 1}, {}, 0, 1, 1, false, true, true, 3},
        {"one corner wall", oneCorner, {1, 1}, {}, 0, 1, 1, true, false, false, -9},
        {"into a wall", oneCorner, {1, 1}, {}, 0, 0, 1, false, false, false, -9},
        {"free", open, {1, 1}, {}, 0, 1, 0, false, false, true, 2},
        {"blocked, no slide", open, {1, 1}, {{2, 2}}, 0, 1, 1, false, false, false, -9},
        {"slide facing north: horizontal", open, {1, 1}, {{2, 2}}, 0, 1, 1, true, false, true, 2},
        {"slide facing south: horizontal", open, {1, 1}, {{2, 2}}, 4, 1, 1, true, false, true, 2},
        {"slide facing east: vertical", open, {1, 1}, {{2, 2}}, 2, 1, 1, true, false, true, 4},
        {"slide facing west: vertical", open, {1, 1}, {{0, 0}}, 6, -1, -1, true, false, true, 0},
        {"slide facing a diagonal fails", open, {1, 1}, {{2, 2}}, 1, 1, 1, true, false, false, -9},
        {"slide: only horizontal free", open, {1, 1}, {{2, 2}, {1, 2}}, 2, 1, 1, true, false, true, 2},
        {"slide: only vertical free", open, {1, 1}, {{2, 2}, {2, 1}}, 0, 1, 1, true, false, true, 4},
        {"slide: neither free", open, {1, 1}, {{2, 2}, {2, 1}, {1, 2}}, 0, 1, 1, true, false, false, -9},
        {"leaves the map", open, {0, 0}, {}, 0, -1, 0, true, false, false, -9},
    };
    for (const auto& c : cases) {
        SetFloor(c.rows);
        CBattleUnit* unit = Place(10, c.at.x, c.at.y);
        unit->SetDir(c.facing);
        for (RoguePoint b : c.blockers)
            Place(110, b.x, b.y);
        int dir = -9;
        EXPECT_EQ(unit->CanStep(c.dx, c.dy, c.slide, &dir, c.skipCorner), c.can) << c.name;
        EXPECT_EQ(dir, c.dir) << c.name;
        DeleteAllUnits();
    }

    SetFloor(corners);
    CBattleUnit* unplaced = Place(10, 1, 1);
    unplaced->placed = false;
    int dir = -9;
    EXPECT_TRUE(unplaced->CanStep(1, 1, false, &dir, false)) << "an unplaced unit always steps";
    EXPECT_EQ(dir, 3);
    unplaced->placed = true;
    g_CurrentMap = nullptr;
    EXPECT_TRUE(unplaced->CanStepDir(3, false, nullptr, false)) << "no map";
}

TEST_F(UnitGrid, LineClearNeedsAStraightOpenLineToAUnit)
{
    // A diagonal is checked at its second step too, a straight line just at its first cell: "11#1"
    // is clear to (3, 0) in spite of the wall at x = 2. ignoreCorners drops the corner rule but
    // not walls on the diagonal itself.
    const struct {
        const char* name;
        Rows rows;
        RoguePoint target; // the unit stands at (0, 0); no target: x < 0
        int dx, dy;
        bool ignoreCorners, clear;
    } cases[] = {
        {"adjacent", {"11"}, {1, 0}, 1, 0, false, true},
        {"nobody there", {"11"}, {-1, 0}, 1, 0, false, false},
        {"not straight", {"111", "111"}, {2, 1}, 2, 1, false, false},
        {"first cell a wall", {"1#1"}, {2, 0}, 2, 0, false, false},
        {"straight checks its first cell only", {"11#1"}, {3, 0}, 3, 0, false, true},
        {"diagonal through a wall", {"111", "1#1", "111"}, {2, 2}, 2, 2, true, false},
        {"diagonal past a corner", {"1#", "11"}, {1, 1}, 1, 1, false, false},
        {"corners ignored", {"1#", "11"}, {1, 1}, 1, 1, true, true},
        {"corner at the second step", {"111", "11#", "111"}, {2, 2}, 2, 2, false, false},
        {"open diagonal", {"111", "111", "111"}, {2, 2}, 2, 2, false, true},
        {"leaves the map", {"11"}, {-1, 0}, -1, 0, false, false},
        {"far outside", {"11"}, {-1, 0}, INT32_MAX, INT32_MAX, false, false},
    };
    for (const auto& c : cases) {
        SetFloor(c.rows);
        CBattleUnit* unit = Place(110, 0, 0);
        if (c.target.x >= 0)
            Place(10, c.target.x, c.target.y);
        EXPECT_EQ(unit->IsLineClear(c.dx, c.dy, c.ignoreCorners), c.clear) << c.name;
        DeleteAllUnits();
    }
    SetFloor({"1#"});
    CBattleUnit* unplaced = Place(110, 0, 0);
    unplaced->placed = false;
    EXPECT_TRUE(unplaced->IsLineClearDir(2, false)) << "an unplaced unit is not checked";
}

TEST_F(UnitGrid, FindRandomCellRejections)
{
    // Every layout leaves at most one cell that fits. In "2212" room 2 spans x 0 to 3, x = 2
    // belongs to room 1, and the minimum distance of 2 from (0, 0) rules out 0 and 1, so 3
    // remains.
    const struct {
        const char* name;
        Rows rows;
        int32_t kind, room;
        // Without a searcher both slots of a cell must be empty; with one, just the slot of its
        // sort. Object 1010 may therefore share (0, 0) with unit 110.
        int32_t searcher; // 0: no unit
        std::vector<std::pair<int32_t, RoguePoint>> units;
        bool avoidPlayer;
        int32_t minDistance;
        RoguePoint found; // x < 0: none
    } cases[] = {
        {"too near", {"111"}, kTileRoom, -1, 0, {}, false, 2, {2, 0}},
        {"beside a passage", {"+11"}, kTileRoom, -1, 0, {}, false, 0, {2, 0}},
        {"other kind", {"1+1"}, kTilePassage, -1, 0, {}, false, 0, {1, 0}},
        {"other room inside the rectangle", {"2212"}, kTileRoom, 2, 0, {}, false, 2, {3, 0}},
        {"a unit beside", {"1111"}, kTileRoom, -1, 0, {{110, {0, 0}}, {110, {3, 0}}}, false, 0, {-1, 0}},
        {"an object on it", {"11"}, kTileRoom, -1, 0, {{1010, {0, 0}}}, false, 0, {1, 0}},
        {"the player's room", {"111#2"}, kTileRoom, -1, 0, {{10, {0, 0}}}, true, 0, {4, 0}},
        {"only this unit's slot", {"11"}, kTileRoom, -1, 1010, {{110, {0, 0}}, {1010, {1, 0}}}, false, 0, {0, 0}},
        {"nothing fits", {"111"}, kTileRoom, -1, 0, {}, false, 5, {-1, 0}},
        {"one cell in a wide floor", {std::string(2999, '1') + "+"}, kTilePassage, -1, 0, {}, false, 0, {2999, 0}},
    };
    for (const auto& c : cases) {
        SetFloor(c.rows);
        for (const auto& [id, at] : c.units) {
            CBattleUnit* unit = Place(id, at.x, at.y);
            if (IsPlayerRaceId(id))
                g_PlayerUnit = unit;
        }
        const CBattleUnit* searcher = c.searcher != 0 ? CreateBattleUnit(c.searcher) : nullptr;
        if (searcher != nullptr)
            const_cast<CBattleUnit*>(searcher)->offGrid = true;
        // With one fitting cell the seed must make no difference; the passage 2999 cells along
        // shows that a few unlucky draws do not end the search.
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            SeededRandom random(seed);
            RoguePoint cell{-7, -7};
            const int32_t room = FindRandomCell(&cell, &m_map, c.kind, c.room, searcher, c.avoidPlayer,
                                                c.minDistance, {0, 0});
            if (c.found.x < 0) {
                EXPECT_EQ(room, 0) << c.name;
            } else {
                EXPECT_EQ(cell, c.found) << c.name;
                // The return value is the tile's room number, which is -1 for a passage; 0 means
                // that nothing fits.
                EXPECT_EQ(room, Tile(c.found.x, c.found.y).room) << c.name;
            }
        }
        DeleteAllUnits();
    }
}

TEST_F(UnitGrid, FindRandomCellWithoutMapOrInThePlayersRoom)
{
    SetFloor({"111#2"});
    g_PlayerUnit = Place(10, 0, 0);
    SeededRandom random(3);
    // Compared byte by byte afterwards: a refused search must leave the generator's state as it
    // was, or later draws would shift.
    const CRandom before = g_Random;
    RoguePoint cell{-7, -7};
    EXPECT_EQ(FindRandomCell(&cell, &m_map, kTileRoom, 1, nullptr, true, 0, {0, 0}), 0);
    EXPECT_EQ(std::memcmp(&before, &g_Random, sizeof before), 0) << "refused before any draw";

    std::set<int32_t> seen;
    // Without a map the cell is an offset of up to 5 either way from the given point and the
    // result is -1. 200 draws for 11 values make a missing one very unlikely, and the seed is
    // fixed.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(FindRandomCell(&cell, nullptr, kTileRoom, -1, nullptr, false, 0, {0, 0}), -1);
        EXPECT_TRUE(cell.x >= -5 && cell.x <= 5 && cell.y >= -5 && cell.y <= 5);
        seen.insert(cell.x);
    }
    EXPECT_EQ(seen.size(), 11u) << "every offset of -5..5 comes up";
}

// Places n units of `id` on the rooms, checking before each placement that
// the room chosen was within `allowed` of the emptiest one.
void PlaceBalanced(int32_t id, int n, int32_t allowed)
{
    for (int i = 0; i < n; ++i) {
        const std::vector<int32_t> before = g_RoomUnitCounts;
        CBattleUnit* unit = CreateBattleUnit(id);
        ASSERT_TRUE(unit->PlaceRandom(false, false, 0));
        const int32_t smallest = *std::min_element(before.begin(), before.end());
        const int32_t room = unit->GetRoom();
        // Room numbers start at 1 and the counts at index 0; the assertion keeps the index below
        // from going negative.
        ASSERT_GE(room, 1);
        EXPECT_EQ(g_RoomUnitCounts[static_cast<size_t>(room) - 1], before[static_cast<size_t>(room) - 1] + 1);
        EXPECT_LE(before[static_cast<size_t>(room) - 1] - smallest, allowed) << "placement " << i;
        // Id 1010 goes to the `object` slot. World z is minus the cell's y at 5 units a cell, so a
        // larger y lies further south.
        EXPECT_EQ(g_CurrentMap->TileAt(unit->cellX, unit->cellY)->object, unit);
        EXPECT_EQ(unit->position.x, 5.0f * static_cast<float>(unit->cellX));
        EXPECT_EQ(unit->position.z, -5.0f * static_cast<float>(unit->cellY));
    }
}

TEST_F(UnitGrid, PlaceRandomBalancesTheRooms)
{
    const Rows rooms = {"11111#22222#33333", "11111#22222#33333", "11111#22222#33333", "11111#22222#33333",
                        "11111#22222#33333"};
    for (int32_t stage : {0, 1}) {
        g_BtData.stage = stage;
        for (uint32_t seed = 1; seed <= 10; ++seed) {
            SeededRandom random(seed);
            SetFloor(rooms);
            // Follows SetFloor, since the counts get one entry for each room of the current map.
            ResetRoomUnitCounts();
            ASSERT_EQ(g_RoomUnitCounts.size(), 3u);
            // 24 units over three rooms. Stage 0 must pick an emptiest room each time, which ends
            // at 8 in each; stage 1 may pick one that is ahead by one.
            PlaceBalanced(1010, 24, stage == 0 ? 0 : 1);
            DeleteAllUnits();
        }
    }

    SetFloor(rooms);
    ResetRoomUnitCounts();
    CBattleUnit* unit = CreateBattleUnit(1010);
    ASSERT_TRUE(unit->PlaceRandom(true, false, 0));
    EXPECT_TRUE(g_RoomUnitCounts.empty()) << "counts discarded";
}

TEST_F(UnitGrid, ExitsStayOutOfThePlayersRoom)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeededRandom random(seed);
        SetFloor({"111#2+3", "111#2#3"});
        g_PlayerUnit = Place(10, 1, 0);
        ResetRoomUnitCounts();
        CBattleUnit* exit = CreateBattleUnit(8620);
        // Same arguments as in PlaceBalanced, so the rule comes from the id 8620; 40 seeds make a
        // lucky pass unlikely.
        ASSERT_TRUE(exit->PlaceRandom(false, false, 0));
        EXPECT_NE(exit->GetRoom(), 1) << "seed " << seed;
        DeleteAllUnits();
    }
}

TEST_F(UnitGrid, PlaceRandomFallsBackToPassagesAndFails)
{
    SeededRandom random(9);
    SetFloor({"1+"});
    Place(110, 0, 0);
    Place(1010, 0, 0);
    CBattleUnit* item = CreateBattleUnit(1010);
    ASSERT_TRUE(item->PlaceRandom(true, false, 0)) << "the last try takes a passage";
    EXPECT_EQ(item->cellX, 1);
    DeleteAllUnits();

    SetFloor({"1"});
    Place(110, 0, 0);
    CBattleUnit* other = CreateBattleUnit(130);
    EXPECT_FALSE(other->PlaceRandom(true, false, 0)) << "every cell taken";
}

TEST_F(UnitGrid, DeletingAUnitClearsItsSlotAndTheGlobals)
{
    SetFloor({"111"});
    CBattleUnit* player = Place(10, 0, 0);
    CBattleUnit* item = Place(1010, 0, 0);
    CBattleUnit* enemy = Place(110, 2, 0);
    g_PlayerUnit = g_CameraTargetUnit = g_ClickTargetUnit = g_HoveredUnit = player;
    EXPECT_EQ(Tile(0, 0).unit, player);
    EXPECT_EQ(Tile(0, 0).object, item);
    const uint64_t enemySerial = enemy->serial;
    EXPECT_EQ(FindUnitBySerial(enemySerial), enemy);

    delete player;
    EXPECT_EQ(Tile(0, 0).unit, nullptr);
    EXPECT_EQ(Tile(0, 0).object, item) << "the object slot is the item's";
    EXPECT_EQ(g_PlayerUnit, nullptr);
    EXPECT_EQ(g_CameraTargetUnit, nullptr);
    EXPECT_EQ(g_ClickTargetUnit, nullptr);
    EXPECT_EQ(g_HoveredUnit, nullptr);
    EXPECT_EQ(g_UnitList.size(), 2u);

    delete enemy;
    EXPECT_EQ(Tile(2, 0).unit, nullptr);
    EXPECT_EQ(FindUnitBySerial(enemySerial), nullptr);
    CBattleUnit* next = CreateBattleUnit(110);
    EXPECT_GT(next->serial, enemySerial) << "serials are never reused";
}

TEST_F(UnitGrid, StepsMoveTheOccupantSlot)
{
    SetFloor({"111", "111"});
    CBattleUnit* unit = Place(110, 0, 0);
    // Direction 3 is (+1, +1). Cell and slots change in the call itself, with no Update.
    unit->StepDir(3, 2.0);
    EXPECT_EQ(Tile(0, 0).unit, nullptr);
    EXPECT_EQ(Tile(1, 1).unit, unit);
    EXPECT_EQ(unit->cellX, 1);
    EXPECT_EQ(unit->cellY, 1);
    unit->offGrid = true;
    unit->StepBy(1, 0, 1.0);
    EXPECT_EQ(Tile(1, 1).unit, unit) << "an off-grid unit leaves the slots alone";
    EXPECT_EQ(unit->cellX, 2);
    unit->offGrid = false;
    // From cell 2 the sum would pass the int range, so it stops at INT32_MAX; the target is also
    // far off the map, where there is no slot to fill.
    unit->StepBy(INT32_MAX, 0, -1.0);
    EXPECT_EQ(unit->cellX, INT32_MAX) << "held at the int range";
}

} // namespace
