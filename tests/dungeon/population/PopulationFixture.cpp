/*
 * Builds the records the population tests run on and puts them into the global g_BtData. Small
 * helpers make one record each, and the constructor joins them into lists of races, items and
 * traps, value ranges and appearance tables. Each race, item and trap also gets a figure under the
 * same id in data.units, made from the finished list, so a kind added after those loops would have
 * none. Since gtest creates a new fixture for each test, a test may change the database freely.
 */
#include "tests/dungeon/population/PopulationFixture.h"

#include "gamedata/BuiltinTables.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"
#include "tests/gamedata/TableFolder.h"

namespace {

// Relies on the order of the item types: those from ITEMTYPE_FOOD on stack to 10, those up to
// ITEMTYPE_ARMOR can be refined to 99. The three SPEAR_PITCH weapons are the exception that stacks
// although it is a weapon.
ITEMINFO ItemKind(int32_t id, int32_t type, double attack, double defence)
{
    ITEMINFO item = RecordWithId<ITEMINFO>(id);
    item.type = type;
    item.maxCount = type >= ITEMTYPE_FOOD || (id >= SPEAR_PITCH1 && id <= SPEAR_PITCH3) ? 10 : 1;
    item.refine = type <= ITEMTYPE_ARMOR ? 99 : 0;
    item.param.values[4] = attack;
    item.param.values[5] = defence;
    return item;
}

// The constructor passes 1 for races, 2 for items and 3 for traps.
UNITINFO Figure(int32_t id, int32_t modelKind)
{
    UNITINFO unit = RecordWithId<UNITINFO>(id);
    unit.kind = modelKind;
    unit.scale = 1.0f;
    unit.speed = 1.0;
    return unit;
}

} // namespace

// The record's key is the kind, such as 6 for the food group, while its id field names what
// appears. The points must be given in rising level order and fit the record's array.
APPEARTYPE AppearRecord(int32_t kind, int32_t id, std::initializer_list<AppearTypePoint> points)
{
    APPEARTYPE record = RecordWithId<APPEARTYPE>(kind);
    record.id = id;
    int i = 0;
    for (const AppearTypePoint& point : points)
        record.points[i++] = point;
    return record;
}

// Equal minimum and maximum make the count a fixed number, which tests use to take chance out.
APPEARCOUNT CountRecord(int32_t kind, int32_t minimum, int32_t maximum)
{
    APPEARCOUNT record = RecordWithId<APPEARCOUNT>(kind);
    record.points[0] = {0, minimum, maximum};
    return record;
}

PopulationFixture::PopulationFixture()
{
    // The lists below are appended to, so they have to start empty.
    g_BtData = CBtData();
    SetVar("Difficulty", 0);
    SetVar("MazeEmptyHand", 0);
    CBtData& data = g_BtData;
    data.stage = STAGE_FOREST;
    data.floor = 3;

    // A braced list in a range-based for needs a single element type, hence the conversions of the
    // enum constants.
    for (int32_t race : {int32_t{kSlime}, int32_t{kBat}, int32_t{kBoss}, int32_t{RACE_PRETA}, 750}) {
        RACEINFO record = RecordWithId<RACEINFO>(race);
        record.param.values[2] = 20; // HP
        record.param.values[9] = 2;
        data.races.push_back(record);
        data.units.push_back(Figure(race, 1));
    }
    data.items = {ItemKind(kSword, ITEMTYPE_WEAPON, 5, 0), ItemKind(kArmour, ITEMTYPE_ARMOR, 0, 3),
                  ItemKind(kRing, ITEMTYPE_ORNAMENT, 0, 0), ItemKind(kPotion, ITEMTYPE_DRINK, 0, 0),
                  ItemKind(kCard, ITEMTYPE_CARD, 0, 0),   ItemKind(kBox, ITEMTYPE_BOX, 0, 0)};
    for (int32_t food : {FOOD_NUTS, FOOD_P_APPLE, FOOD_P_MUSHROOM, FOOD_S_FRUIT})
        data.items.push_back(ItemKind(food, ITEMTYPE_FOOD, 0, 0));
    // The rare pieces, all of them weapons of attack 8.
    for (int32_t id : {SWORD_DULL, SPEAR_DULL, SWORD_ERO, SPEAR_ERO, SWORD_TOKAGE, SWORD_FURIN, SWORD_MAHI,
                       SPEAR_MANGI, SPEAR_CHIDORI, SPEAR_MAHI, SWORD_MURAMASA, SWORD_MASAMUNE, SWORD_MURASAME,
                       SPEAR_NIHON, SPEAR_OTEGINE, SPEAR_TONBO, SWORD_SHINKEN, SWORD_ZANTETSU, SWORD_AMANO,
                       SPEAR_LONGINUS, SPEAR_PITCH1, SPEAR_PITCH2, SPEAR_PITCH3})
        data.items.push_back(ItemKind(id, ITEMTYPE_WEAPON, 8, 0));
    // Runs after the rare pieces were added, so that they have figures too.
    for (const ITEMINFO& item : data.items)
        data.units.push_back(Figure(item.id, 2));
    data.traps = BuildTrapTable();
    for (const TRAPINFO& trap : data.traps)
        data.units.push_back(Figure(trap.id, 3));
    // Entry 3, for example, is {3, 13} for weapons and {3, 8} for armour.
    for (int32_t level = 0; level < 10; ++level) {
        data.weaponRanges.push_back({level, level + 10});
        data.armorRanges.push_back({level, level + 5});
    }

    // Slimes keep weight 10 while bats climb from 5 at level 1 to 20 at level 10. At level 4 a bat
    // weighs 5 + 15 * 3 / 9 = 10, so both are equally likely.
    data.appearTypes = {
        AppearRecord(1, kSlime, {{0, 10}}),      AppearRecord(1, kBat, {{1, 5}, {10, 20}}),
        AppearRecord(3, kSword, {{0, 1}}),       AppearRecord(4, kArmour, {{0, 1}}),
        AppearRecord(5, kRing, {{0, 1}}),        AppearRecord(6, kNuts, {{0, 1}}),
        AppearRecord(7, kPotion, {{0, 1}}),      AppearRecord(8, kCard, {{0, 1}}),
        AppearRecord(9, kBox, {{0, 1}}),         AppearRecord(10, kHungerTrap, {{0, 5}}),
        AppearRecord(10, kPoisonTrap, {{0, 5}}), AppearRecord(10, TRAP_HEAL_SP, {{0, 2}}),
    };
    // The seven item groups give 0 to 2 each, up to 14 together, against a total of 3 to 6. Either
    // side can thus be the smaller one.
    data.appearCounts = {CountRecord(1, 2, 5), CountRecord(2, 3, 6), CountRecord(10, 2, 4)};
    for (int32_t group = 3; group <= 9; ++group)
        data.appearCounts.push_back(CountRecord(group, 0, 2));
}

// Leaves an empty database and neutral variables for tests that do not use this fixture.
PopulationFixture::~PopulationFixture()
{
    g_BtData = CBtData();
    SetVar("Difficulty", 0);
    SetVar("MazeEmptyHand", 0);
}
