/*
 * Fills the global g_BtData with small, predictable tables before a test and empties it
 * afterwards. The constructor's order matters: the global is replaced first, then the item kinds
 * go in, then Kind() adjusts single records, which it can only find once they are in the table.
 * The party is reset last, on top of finished tables. Item() builds items from these kinds, so it
 * needs them in place too.
 */
#include "tests/gamedata/PartyFixture.h"

#include <cstring>

#include "gamedata/BuiltinTables.h"
#include "gamedata/RecordText.h"
#include "script/VariableStore.h"
#include "tests/gamedata/TableFolder.h"

namespace {

UNITINFO NamedUnit(int32_t id, const char* name)
{
    UNITINFO unit = RecordWithId<UNITINFO>(id);
    SetFieldText(unit.name, name);
    return unit;
}

RACEINFO Race(int32_t id, std::initializer_list<std::pair<int, double>> values)
{
    RACEINFO race = RecordWithId<RACEINFO>(id);
    for (const auto& [index, value] : values)
        race.param.values[index] = value;
    return race;
}

} // namespace

ITEMINFO FixtureItemInfo(int32_t id, int32_t type, uint32_t flags, int32_t maxCount, int32_t refine)
{
    ITEMINFO item = RecordWithId<ITEMINFO>(id);
    item.type = type;
    item.flags = flags;
    item.maxCount = maxCount;
    item.refine = refine;
    // The same four indexes hold the gains per level in the player's race record below.
    item.param.values[9] = item.param.values[11] = item.param.values[12] = item.param.values[13] = 1;
    return item;
}

PartyFixture::PartyFixture()
{
    g_BtData = CBtData();
    // The script variables live outside g_BtData, so replacing that object does not clear them.
    SetVar("Difficulty", 0);
    SetVar("MazeEmptyHand", 0);
    CBtData& data = g_BtData;
    const uint32_t wearable = 0x4 | 0x8 | 0x10 | 0x10000000;
    data.items = {
        FixtureItemInfo(kSword, 1, wearable, 1, 99),  FixtureItemInfo(kPlainSword, 1, wearable | 0x100, 1, 0),
        FixtureItemInfo(kOwnSlotSword, 1, wearable, 1, 99), FixtureItemInfo(kArmour, 2, wearable | 0x40, 1, 99),
        FixtureItemInfo(kOldArmour, 2, wearable, 1, 99), FixtureItemInfo(kRing, 3, wearable, 1, 0),
        FixtureItemInfo(kRiceBall, 4, 0x4 | 0x40, 3, 0), FixtureItemInfo(kPotion, 5, 0x4, 1, 0),
        FixtureItemInfo(kCard, 6, 0x4, 5, 0),
    };
    Kind(kSword).param.values[4] = 5;
    Kind(kArmour).param.values[5] = 4;
    for (int32_t id : {kOwnSlotSword, kPlainSword})
        for (int slot = 1; slot < 4; ++slot)
            Kind(id).attrs[slot] = {100 + slot, 0.5};
    std::memcpy(Kind(kRiceBall).description, "おいしい", sizeof "おいしい");
    data.units = {NamedUnit(kSword, "刀"),     NamedUnit(kPlainSword, "木刀"), NamedUnit(kArmour, "鎧"),
                  NamedUnit(kRing, "指輪"),    NamedUnit(kRiceBall, "おにぎり"), NamedUnit(kCard, "札"),
                  NamedUnit(kPotion, "薬")};
    // Player: HP 50 + 5 a level, attack 10 + 2, defence 8 + 1, third 3 + 0.5.
    data.races = {Race(kPlayerRace, {{2, 50}, {4, 10}, {5, 8}, {6, 3}, {9, 5}, {11, 2}, {12, 1}, {13, 0.5}}),
                  Race(kEnemyRace, {{0, 10}, {1, 50}, {2, 20}, {4, 6}, {5, 4}, {6, 2}, {9, 3}, {10, 1}, {11, 1},
                                    {12, 1}, {13, 1}})};
    data.races[0].skills[0] = {31, 1};
    data.races[0].skills[1] = {24, 1};
    data.races[0].skills[2] = {11, 1};
    data.skills = BuildSkillTable();
    // Entry i of refines is i * 100, up to 9900 at index 99. The price tests count on these values
    // and on there being exactly 100 entries.
    for (int32_t level = 0; level < 100; ++level) {
        data.nextExp.push_back({level * 10});
        data.enemyExp.push_back({level});
        data.refines.push_back({level * 100});
    }
    for (int32_t stage = 0; stage < 16; ++stage)
        data.stages.push_back(StageRecord(stage, "", "", ""));
    SetFieldText(data.stages[6].name, "迷宮");
    data.ResetParty();
}

PartyFixture::~PartyFixture()
{
    // The global outlives the fixture, so nothing of this database may stay behind for other
    // tests.
    g_BtData = CBtData();
    SetVar("Difficulty", 0);
    SetVar("MazeEmptyHand", 0);
}

BtItem PartyFixture::Item(int32_t id, int32_t count, uint32_t flags)
{
    BtItem item{};
    EXPECT_TRUE(item.InitItem(id, flags, 0, count));
    // Set again after InitItem, so the test gets exactly the count it asked for.
    item.count = count;
    return item;
}
