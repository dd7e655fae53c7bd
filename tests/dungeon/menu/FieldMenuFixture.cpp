/*
 * Fills the global battle data with item kinds, unit names, party size and stage before each field
 * menu test, and clears the units and the menu command afterwards. Tests then put entries in the
 * bag through Carry or Wear and pass the returned index to the menu they open. The menu command is
 * a global too, so set-up and tear-down both reset it.
 */
#include "tests/dungeon/menu/FieldMenuFixture.h"

#include <cstring>

#include "dungeon/menu/MenuCommand.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/RecordText.h"
#include "script/ScriptConstants.h"
#include "script/VariableStore.h"

namespace {

constexpr uint32_t kWearable = 0x4 | 0x8 | 0x10 | 0x10000000;

UNITINFO Named(int32_t id, const char* name, const char* picture = "")
{
    UNITINFO unit{};
    unit.id = id;
    SetFieldText(unit.name, name);
    SetFieldText(unit.pictureName, picture);
    return unit;
}

} // namespace

void FieldMenuFixture::SetUp()
{
    MenuFixture::SetUp();
    // Switched off before a test creates units; TearDown switches it on again so that the setting
    // does not leak into other tests.
    SetModelLoading(false);
    CBtData& data = g_BtData;
    for (const ITEMINFO& kind : {
             FixtureItemInfo(ARMOR_MIO, ITEMTYPE_ARMOR, kWearable, 1, 0),
             FixtureItemInfo(ARMOR_SAILOR_K, ITEMTYPE_ARMOR, kWearable, 1, 0),
             FixtureItemInfo(SWORD_MIO, ITEMTYPE_WEAPON, kWearable | 0x2, 1, 0),
             FixtureItemInfo(CARD_JUDG, ITEMTYPE_CARD, 0x1 | 0x2 | 0x4, 5, 0),
             FixtureItemInfo(CARD_DISCURSE, ITEMTYPE_CARD, 0x1 | 0x2 | 0x4, 5, 0),
             FixtureItemInfo(CARD_REFINE, ITEMTYPE_CARD, 0x1 | 0x2 | 0x4, 5, 0),
             FixtureItemInfo(CARD_FIRE, ITEMTYPE_CARD, 0x1 | 0x2 | 0x4, 5, 0),
         })
        data.items.push_back(kind);
    for (const UNITINFO& unit : {Named(ARMOR_MIO, "澪の衣"), Named(ARMOR_SAILOR_K, "水兵服"), Named(SWORD_MIO, "澪の剣"),
                                 Named(CARD_JUDG, "鑑定札", "card"), Named(CARD_DISCURSE, "解呪札"),
                                 Named(CARD_REFINE, "精錬札"), Named(CARD_FIRE, "火炎札"), Named(8010, "落とし穴"),
                                 Named(10, "かえで")})
        data.units.push_back(unit);
    data.maxTool = 20;
    data.playerNum = 2;
    data.stage = 6;
    data.stageType = 0;
    SetVar("BtlTestParam", 0);
    data.highestLevel = 1;
    data.RecalcPlayerStatus(kPlayerRace);
    // Written straight into the field after the recalculation, so it is the last word on this
    // value within SetUp.
    data.player.param.values[kStatSpirit] = 5;
    g_MenuCommand = MenuCommand{};
}

void FieldMenuFixture::TearDown()
{
    MenuFixture::TearDown();
    DeleteAllUnits();
    // Cleared once the units are deleted, so that the global does not go on pointing at one of
    // them.
    g_PlayerUnit = nullptr;
    SetModelLoading(true);
    SetVar("BtlTestParam", 0);
    g_MenuCommand = MenuCommand{};
}

int32_t FieldMenuFixture::Carry(int32_t id, int32_t count, uint32_t flags)
{
    g_BtData.tools.push_back(Item(id, count, flags));
    // The entry went to the back, so its index is the size minus one; it holds until the bag is
    // cleared or reordered.
    return static_cast<int32_t>(g_BtData.tools.size()) - 1;
}

int32_t FieldMenuFixture::Wear(int32_t id, uint32_t flags)
{
    // The mark is added to the caller's flags, so Wear(id, kItemCursed) gives a cursed worn entry.
    // The recalculation follows because the status depends on what is worn.
    const int32_t index = Carry(id, 1, flags | kItemEquipped10);
    g_BtData.RecalcPlayerStatus(kPlayerRace);
    return index;
}

CBattleUnit* FieldMenuFixture::SpawnPlayer()
{
    g_PlayerUnit = CreateBattleUnit(kPlayerRace);
    return g_PlayerUnit;
}

bool FieldMenuFixture::Refused(const GuiWindow* list, int row)
{
    // The row must be below the list's item count.
    return (list->GetItem(row)->flags & kMenuRowRefused) != 0;
}

std::vector<int32_t> FieldMenuFixture::Values(const GuiWindow* list)
{
    std::vector<int32_t> out;
    for (int i = 0; i < list->GetItemCount(); ++i)
        out.push_back(list->GetItem(i)->value);
    return out;
}
