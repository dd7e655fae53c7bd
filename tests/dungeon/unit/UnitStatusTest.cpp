/*
 * Checks the rules for a unit's condition values and counters, and the small functions that read
 * its table records, screen points and names. Status changes are run as a table of before, change
 * and after, with a fresh unit for each row. The remaining tests fill a record or unit with chosen
 * values and compare what the accessors return, including values that are out of range. Ids decide
 * much of the behaviour: 10 is treated as the player and 110 as an enemy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitNames.h"
#include "dungeon/unit/UnitPoints.h"
#include "dungeon/unit/UnitRecords.h"
#include "tests/dungeon/floor/FloorTestSupport.h"
#include "tests/dungeon/unit/UnitFixture.h"

namespace {

class UnitStatus : public UnitFixture {};

// Serves both as the starting state and as the expected result. Counters left out of an
// initializer are zero, so a short list also demands that the rest stay 0.
struct Condition {
    double fullness, hp, spirit;
    int32_t counters[kStatusCounterCount];
};

// Puts the unit into a known state with ceilings of 100, 50 and 10 for fullness, HP and spirit;
// the clamping rows rely on these numbers. Every counter is written, including the zeros.
void SetCondition(CBattleUnit* unit, const Condition& c)
{
    unit->status.param.values[kStatMaxFullness] = 100;
    unit->status.param.values[kStatMaxHp] = 50;
    unit->status.param.values[kStatMaxSpirit] = 10;
    unit->status.param.values[kStatFullness] = c.fullness;
    unit->status.param.values[kStatHp] = c.hp;
    unit->status.param.values[kStatSpirit] = c.spirit;
    for (int i = 0; i < kStatusCounterCount; ++i)
        unit->SetCounter(i, c.counters[i]);
}

TEST_F(UnitStatus, ApplyStatusChangeClampsAndCounts)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Values are added, held in range and cut to whole numbers: for the player 50 + 70 stops at
    // 100 and 5 - 9 at 0, while 5 + 3.7 = 8.7 becomes 8. A positive counter change replaces the
    // count, so 7 with 3 gives 3; a negative one is added and stops at 0, so 5 - 2 = 3 and 2 - 5 =
    // 0. Counter 6 is slow and 7 is haste. A nonzero change to counter 0, be it 1 or -3, is the
    // cure-all.
    const struct {
        const char* name;
        int32_t id;
        Condition before;
        StatusChange change;
        Condition after;
    } cases[] = {
        {"player values held in their ranges", 10, {50, 40, 5, {}}, {70, 20, -9, {}}, {100, 50, 0, {}}},
        {"enemy HP has no ceiling", 110, {50, 40, 5, {}}, {0, 1000, 3.7, {}}, {50, 1040, 8, {}}},
        {"enemy HP stops at 0", 110, {50, 40, 5, {}}, {-80, -1000, 0, {}}, {0, 0, 5, {}}},
        {"truncated to whole numbers", 10, {50, 40, 5, {}}, {-0.5, -0.5, 0.9, {}}, {49, 39, 5, {}}},
        {"not-a-number changes nothing", 10, {50, 40, 5, {}}, {kNaN, kInf, -kInf, {}}, {50, 40, 5, {}}},
        {"positive replaces, negative adds, zero keeps",
         110,
         {50, 40, 5, {0, 7, 5, 2, 0, 9}},
         {0, 0, 0, {0, 3, -2, -5, 0, INT32_MIN}},
         {50, 40, 5, {0, 3, 3, 0, 0, 0}}},
        {"slow ends haste", 110, {50, 40, 5, {0, 0, 0, 0, 0, 0, 0, 4}}, {0, 0, 0, {0, 0, 0, 0, 0, 0, 3}},
         {50, 40, 5, {0, 0, 0, 0, 0, 0, 3, 0}}},
        {"haste ends slow", 110, {50, 40, 5, {0, 0, 0, 0, 0, 0, 4}}, {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}},
         {50, 40, 5, {0, 0, 0, 0, 0, 0, 0, 2}}},
        {"both at once clears both", 110, {50, 40, 5, {}}, {0, 0, 0, {0, 0, 0, 0, 0, 0, 3, 2}}, {50, 40, 5, {}}},
        {"cure-all clears 1-6 and stays 0",
         10,
         {50, 40, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
         {0, 0, 0, {1}},
         {50, 40, 5, {0, 0, 0, 0, 0, 0, 0, 7, 8, 9, 10}}},
        {"cure-all wins over a new ailment", 10, {50, 40, 5, {}}, {0, 0, 0, {-3, 6, 0, 0, 0, 0, 0, 0, 4}},
         {50, 40, 5, {0, 0, 0, 0, 0, 0, 0, 0, 4}}},
    };
    for (const auto& c : cases) {
        CBattleUnit* unit = CreateBattleUnit(c.id);
        SetCondition(unit, c.before);
        unit->ApplyStatusChange(c.change);
        // The unary plus passes the macro a plain value, so it does not bind a reference to the
        // field itself.
        EXPECT_EQ(+unit->status.param.values[kStatFullness], c.after.fullness) << c.name;
        EXPECT_EQ(+unit->status.param.values[kStatHp], c.after.hp) << c.name;
        EXPECT_EQ(+unit->status.param.values[kStatSpirit], c.after.spirit) << c.name;
        // All counters are compared, not only the changed ones, so a change that spills into a
        // neighbour shows up.
        for (int i = 0; i < kStatusCounterCount; ++i)
            EXPECT_EQ(unit->Counter(i), c.after.counters[i]) << c.name << ", counter " << i;
        delete unit;
    }
}

TEST_F(UnitStatus, CountersLieInTheSavedBattleState)
{
    CBattleUnit* unit = CreateBattleUnit(110);
    // Four different bytes reveal a counter that is narrowed or stored in the wrong byte order.
    // The 255 below does the same for a turn byte read as signed.
    unit->SetCounter(kCounterDefenceUp, 0x01020304);
    SetTurnByte(unit->status, kTurnActionCount, 255);
    // The copy is the point of the test: the counters must travel with the plain status structure,
    // not live elsewhere in the unit.
    BtStatus copy = unit->status;
    EXPECT_EQ(GetStatusCounter(copy, kCounterDefenceUp), 0x01020304);
    EXPECT_EQ(GetTurnByte(copy, kTurnActionCount), 255);
    copy.ResetCondition();
    EXPECT_EQ(GetStatusCounter(copy, kCounterDefenceUp), 0) << "a reset clears them with the battle state";
}

TEST_F(UnitStatus, TrapsStartHiddenWithTheirRecord)
{
    // The record must be in the table before InitTrap, which takes flags and param from it.
    g_BtData.traps = {TRAPINFO{8010, 0x5, 7, 8010}};
    CBattleUnit* trap = CreateBattleUnit(8010);
    trap->InitTrap(0x11, 3);
    EXPECT_EQ(+trap->state.id, 8010);
    // 0x11 joined with the record's 0x5 is 0x15, and clearing bit 0x1 leaves 0x14. The param below
    // is the record's 7, not the 3 passed in.
    EXPECT_EQ(+trap->state.flags, 0x14) << "the record's flags joined, revealed bit cleared";
    EXPECT_EQ(+trap->state.param, 7);
    g_BtData.traps.clear();
}

TEST_F(UnitStatus, RecordMapping)
{
    RACEINFO race{};
    race.id = 110;
    race.values[0] = -1;
    race.values[1] = 0;
    race.values[2] = 3;
    // The two flags together must read back as 0x12 through RaceFlags.
    race.values[3] = kRaceSplits | kRacePoisonHeals;
    race.param.values[3] = 0.4;
    race.param.values[7] = 0.5;
    EXPECT_EQ(RaceMovement(race), -1);
    EXPECT_EQ(RaceTurnDivisor(race), 1) << "D 0 counts as 1";
    EXPECT_EQ(RaceTurnMultiplier(race), 3);
    EXPECT_EQ(RaceFlags(race), 0x12u);
    EXPECT_EQ(RaceAttackStartTime(race), 0.4);
    EXPECT_EQ(RaceLurkDivisor(race), 1.0) << "below 1 counts as 1";
    // Zero, negative and not-a-number inputs all have to come out as 1, so that callers can divide
    // by the divisors without a check of their own.
    race.values[1] = INT32_MIN;
    race.values[2] = -5;
    race.param.values[7] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(RaceTurnDivisor(race), 1);
    EXPECT_EQ(RaceTurnMultiplier(race), 1);
    EXPECT_EQ(RaceLurkDivisor(race), 1.0);
    race.param.values[7] = 2.5;
    EXPECT_EQ(RaceLurkDivisor(race), 2.5);

    const UNITINFO creature = MakeUnitInfo(110);
    EXPECT_EQ(UnitSize(creature), 1.5f);
    EXPECT_EQ(UnitMoveSpeed(creature), 10.0);
    EXPECT_EQ(UnitLift(creature), 0.5f);
    EXPECT_EQ(UnitTop(creature), 4.5f);
    // The label sits at 0.4 of the body's height above the lift. The body is 4.5 - 0.5 = 4.0 high,
    // so the label is at 2.1.
    EXPECT_EQ(UnitLabelHeight(creature), 0.5f + 0.4f * 4.0f);
    EXPECT_EQ(UnitShadowSize(creature), 1.5f) << "creatures cast a shadow of their size";
    EXPECT_EQ(UnitShadowSize(MakeUnitInfo(1010)), 0.0f) << "objects none";
    EXPECT_STREQ(UnitClipName(creature), "");
    EXPECT_EQ(UnitIconHeight(creature), 0.0f);

    UNITINFO unterminated = creature;
    // All 32 characters are filled and no terminator is left, which a fixed-width record field may
    // legally hold. The target buffer is one longer to take the terminator.
    std::memset(unterminated.spriteName, 'a', sizeof unterminated.spriteName);
    char name[sizeof unterminated.spriteName + 1];
    CopyRecordText(name, unterminated.spriteName);
    EXPECT_EQ(std::string(name), std::string(32, 'a')) << "cut at the field's width";
}

TEST_F(UnitStatus, HeadAndLabelPoints)
{
    // The mesh row is added before its unit is created, since creation looks the id up in this
    // table.
    g_BtData.units.push_back(MakeUnitInfo(120, "mesh", kModelMesh));
    CBattleUnit* figure = CreateBattleUnit(110);
    CBattleUnit* mesh = CreateBattleUnit(120);
    for (CBattleUnit* unit : {figure, mesh}) {
        // Position and offset add up: x is 10 + 1 = 11, and the head's height is 0.1 + 2 + 4.5 =
        // 6.6.
        unit->position = {10, 0.1f, -5};
        unit->offset = {1, 2, 0};
    }
    const D3DXVECTOR3 head = GetUnitHeadPoint(*figure);
    EXPECT_FLOAT_EQ(head.x, 11);
    EXPECT_FLOAT_EQ(head.y, 0.1f + 2 + 4.5f);
    // A sprite figure's points come forward by a fixed 0.3. A mesh's depend on its depth of 2: 1.0
    // for the head and 1.4 for the label.
    EXPECT_FLOAT_EQ(head.z, -5.3f);
    EXPECT_FLOAT_EQ(GetUnitLabelPoint(*figure).y, 0.1f + 2 + 0.5f + 1.6f);
    EXPECT_FLOAT_EQ(GetUnitLabelPoint(*figure).z, -5.3f);
    EXPECT_FLOAT_EQ(GetUnitHeadPoint(*mesh).z, -5 - 0.5f * 2) << "a mesh's depth pulls the head forward";
    EXPECT_FLOAT_EQ(GetUnitLabelPoint(*mesh).z, -5 - 0.7f * 2);
}

TEST_F(UnitStatus, NameColoursAndSuffixes)
{
    // The colour follows the id's range, so 110 and 810 share one. Ids 0 and 9500 have no colour
    // and give the empty brackets, as does a null unit.
    const struct {
        int32_t id;
        const char* color;
    } colors[] = {{10, "[80ffff]"}, {110, "[ff8000]"}, {810, "[ff8000]"}, {1010, "[ffff40]"}, {8620, "[40ff40]"},
                  {0, "[]"}, {9500, "[]"}};
    for (const auto& c : colors) {
        CBattleUnit* unit = CreateBattleUnit(c.id);
        EXPECT_STREQ(GetNameColor(unit), c.color) << c.id;
        delete unit;
    }
    EXPECT_STREQ(GetNameColor(nullptr), "[]");

    CBattleUnit* player = CreateBattleUnit(10);
    EXPECT_STREQ(GetNameSuffix(player), "a");
    std::set<std::string> suffixes;
    // An enemy's suffix is random, so forty seeds are tried to meet all five values; the set drops
    // repeats.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeededRandom random(seed);
        CBattleUnit* enemy = CreateBattleUnit(110);
        // The text is copied into a string so that the second call cannot change what it is
        // compared with.
        const std::string first = GetNameSuffix(enemy);
        EXPECT_EQ(GetNameSuffix(enemy), first) << "kept for the unit's life";
        suffixes.insert(first);
        delete enemy;
    }
    EXPECT_EQ(suffixes, (std::set<std::string>{"b0", "b1", "b2", "b3", "b4"}));
}

} // namespace
