// Outcomes that change the floor: traps everywhere, erasure, and a queue in
// which they delete units that later records still name.
#include <algorithm>

#include "dungeon/stage/BtOutcome.h"
#include "dungeon/unit/UnitRecords.h"
#include "tests/dungeon/battle/BattleWorld.h"

namespace {

constexpr int32_t kEnemy = 110;
// The race that splits. Its halves have the next id, kSplitter + 1, which needs records of its own
// before a split.
constexpr int32_t kSplitter = 160;

class FloorOutcomes : public BattleWorld {
protected:
    FloorOutcomes()
    {
        // Fourteen by seven open cells, 98 in all, which leaves ample space for 30 new traps
        // beside the units the tests place.
        SetFloor({"################", "#11111111111111#", "#11111111111111#", "#11111111111111#", "#11111111111111#",
                  "#11111111111111#", "#11111111111111#", "#11111111111111#", "################"});
        const std::initializer_list<int32_t> objects = {
            TRAP_EXIT,    TRAP_EXIT2,    TRAP_DAMAGE_STO, TRAP_DAMAGE_STO2, TRAP_DAMAGE_HP, TRAP_POISON,
            TRAP_SLEEP,   TRAP_CONFUSE,  TRAP_PARALYSE,   TRAP_SILENCE,     TRAP_SPEED_DOWN, TRAP_ACID,
            TRAP_SCATTER, TRAP_QUESTION, TRAP_CALL,       TRAP_RANDOM_WARP, TRAP_DTRAP,     FOOD_P_MUSHROOM};
        // Every kind is registered before a test starts, because units are made here by id and the
        // resolver lays traps of kinds the test does not choose.
        for (int32_t id : objects)
            SetUnitInfo(id, 3);
    }

    // A floor object without HP or other fighting values. The pointer goes stale once an outcome
    // deletes the object, so tests look at counts or serials after resolving.
    static CBattleUnit* Object(int32_t id, int32_t x, int32_t y)
    {
        CBattleUnit* unit = CreateBattleUnit(id);
        unit->SetCell(x, y);
        return unit;
    }

    // Counts one side only: the two exit kinds with true, all other traps with false. Units that
    // are not traps count on neither side.
    static int CountTraps(bool exits)
    {
        return static_cast<int>(std::count_if(g_UnitList.begin(), g_UnitList.end(), [exits](const CBtUnit* unit) {
            const bool exit = unit->Id() == TRAP_EXIT || unit->Id() == TRAP_EXIT2;
            return IsTrapId(unit->Id()) && exit == exits;
        }));
    }

    // A record that names its target and asks for nothing else; a test then switches on the single
    // effect it wants.
    BtOutcome On(const CBattleUnit* target)
    {
        BtOutcome record;
        record.SetTarget(target);
        return record;
    }
};

TEST_F(FloorOutcomes, TrapsEverywhereReplacesEveryTrapButTheExits)
{
    CBattleUnit* player = Fighter(10, 2, 2, 50);
    Object(TRAP_EXIT, 5, 5);
    Object(TRAP_EXIT2, 6, 6);
    Object(TRAP_POISON, 7, 3);
    Object(TRAP_SLEEP, 8, 3);
    // Set beforehand, so that the check below can see the outcome clear it.
    scene->flags = kSceneTrapsRevealed;
    BtOutcome record = On(player);
    record.trapField = true;
    scene->outcomes = {record};
    // The record carries no delay, so a step of zero time is enough to fire it.
    ResolveEffects(scene, 0.0);
    EXPECT_EQ(CountTraps(true), 2) << "both exits stay";
    // The two old traps must be gone: had they stayed beside 30 new ones, the count would be 32.
    EXPECT_EQ(CountTraps(false), 30);
    EXPECT_EQ(scene->flags & kSceneTrapsRevealed, 0) << "the trap sight ends";
    const auto lines = LogLines();
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(FloorOutcomes, ErasureKillsEnemiesAndRemovesObjectsButExitsAndBosses)
{
    CBattleUnit* player = Fighter(10, 2, 2, 50);
    CBattleUnit* enemy = Fighter(kEnemy, 3, 2, 50);
    CBattleUnit* boss = Fighter(810, 4, 2, 50);
    Object(TRAP_EXIT, 5, 5);
    Object(TRAP_POISON, 7, 3);
    Object(FOOD_P_MUSHROOM, 8, 3);
    BtOutcome record = On(player);
    record.erasureCard = true;
    scene->outcomes = {record};
    // Taken before resolving, since the enemy may be deleted by it. Fallen accepts both a dead
    // unit and one already gone, and needs only the serial.
    const uint64_t enemySerial = enemy->serial;
    ResolveEffects(scene, 0.0);
    EXPECT_TRUE(Fallen(enemySerial));
    EXPECT_FALSE(boss->dead);
    EXPECT_EQ(CountTraps(true), 1);
    EXPECT_EQ(CountTraps(false), 0);
    EXPECT_EQ(CountUnits(FOOD_P_MUSHROOM), 0);
}

// Records naming units that a split, an erasure and new traps delete are
// dropped; the records after them still fire, in order.
TEST_F(FloorOutcomes, SplitErasureAndTrapsEverywhereInOneQueue)
{
    // The flag goes into the race row before the unit is made, as the row has to be final by then.
    SetRaceFlags(kSplitter, kRaceSplits);
    SetRace(kSplitter + 1, 1);
    SetUnitInfo(kSplitter + 1, 1);
    CBattleUnit* player = Fighter(10, 2, 2, 50);
    CBattleUnit* slime = Fighter(kSplitter, 3, 2, 100);
    CBattleUnit* trap = Object(TRAP_POISON, 7, 3);
    CBattleUnit* item = Object(FOOD_P_MUSHROOM, 8, 3);
    BtOutcome split;
    split.SetTarget(slime);
    // 20 off 100 HP leaves the slime alive, so it splits instead of simply dying.
    split.hpChange = -20;
    // Names the same slime. The first record has replaced it by its halves when this one comes up,
    // so the target is no longer found.
    BtOutcome afterSplit = split;
    BtOutcome fieldOfTraps = On(player);
    fieldOfTraps.trapField = true;
    BtOutcome steppedOnOldTrap = On(player);
    steppedOnOldTrap.SetAttacker(trap);
    BtOutcome erasure = On(player);
    erasure.erasureCard = true;
    BtOutcome steppedOnItem = On(player);
    steppedOnItem.SetAttacker(item);
    BtOutcome last = On(player);
    last.hpChange = 5;
    // Each deletion stands before a record that still names the deleted unit: the split before
    // afterSplit, the new traps before the step on the old trap, the erasure before the step on
    // the item. A resolver that kept unit pointers across records would read freed memory here.
    scene->outcomes = {split, afterSplit, fieldOfTraps, steppedOnOldTrap, erasure, steppedOnItem, last};
    // Lowered under the 50 it was made with, so the final gain of 5 shows in full as 45.
    player->status.param.values[kStatHp] = 40;
    ResolveEffects(scene, 0.0);
    EXPECT_TRUE(scene->outcomes.empty());
    // Looked up by the serial kept in the record, because the slime pointer is no longer valid.
    EXPECT_EQ(FindUnitBySerial(split.targetSerial), nullptr);
    EXPECT_EQ(CountTraps(false), 0) << "the erasure came after the new traps";
    EXPECT_EQ(+player->status.param.values[kStatHp], 45) << "the last record still fired";
    // Halves may still be on the list, but then they have to be dead.
    for (CBtUnit* each : g_UnitList) {
        auto* unit = static_cast<CBattleUnit*>(each);
        if (unit->Id() == kSplitter + 1) {
            EXPECT_TRUE(unit->dead) << "the halves fell to the erasure";
        }
    }
    EXPECT_TRUE(LogLines().size() >= 4) << "split, new traps, erasure, healing";
}

} // namespace
