/*
 * Builds the small menu of actions for one bag entry or for what lies underfoot, and carries out
 * the row chosen. Opening it stores the item's kind and bag index in the shared menu command, and
 * the row values are themselves command numbers, so in the dungeon a decision only has to add the
 * number. Target cards and exchange open a further list on top instead. In town equipping works on
 * the party directly, and the item list below is then built anew.
 */
#include "dungeon/menu/ItemActionMenu.h"

#include <algorithm>
#include <cstring>

#include "dungeon/PartyQueries.h"
#include "dungeon/menu/CardTargetList.h"
#include "dungeon/menu/ExchangeList.h"
#include "dungeon/menu/FloorSlot.h"
#include "dungeon/menu/ItemListReopen.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuRules.h"
#include "dungeon/menu/MenuSteps.h"
#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "gamedata/BagAccess.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

// Row values of the menu.
constexpr int32_t kUse = kMenuCommandUse;
constexpr int32_t kEquip = kMenuCommandEquip;
constexpr int32_t kUnequip = kMenuCommandUnequip;
constexpr int32_t kThrow = kMenuCommandThrow;
constexpr int32_t kPut = kMenuCommandPut;
constexpr int32_t kPickUp = kMenuCommandPickUp;
constexpr int32_t kExchange = kMenuCommandExchange;
constexpr int32_t kTouch = kMenuCommandTouch;

// Relies on the script constants of each family being consecutive, since the test is by inclusive
// range.
bool IsAttackCard(int32_t id)
{
    return (id >= CARD_FIRE && id <= CARD_FIRE3) || (id >= CARD_THUNDER && id <= CARD_THUNDER3);
}

// In town only the refine card stays usable. In the dungeon non-cards pass, and a card is refused
// under the skill seal or, for attack cards, while PlayerWearsMio holds.
bool UseRefused(const BtItem& item, bool inTown)
{
    if (inTown)
        return item.id != CARD_REFINE;
    if (ItemTypeOfKind(item.id) != ITEMTYPE_CARD)
        return false;
    return IsSkillSealed() || (IsAttackCard(item.id) && PlayerWearsMio());
}

// The first row: use, equip or take off.
void AddActionRow(GuiWindow* list, const BtItem& item, bool isFloorItem, bool inTown)
{
    if (item.Has(kMenuItemUsable)) {
        AddChoiceRow(list, "使う", kUse, UseRefused(item, inTown));
        return;
    }
    if (!item.Has(kMenuItemEquipable)) {
        AddChoiceRow(list, "使う", kUse, true);
        return;
    }
    const int32_t race = g_BtData.player.race;
    if (isFloorItem || !item.Has(EquipRightOf(race))) {
        AddChoiceRow(list, "装備", kEquip, true);
        return;
    }
    if (item.Has(EquipMarkOf(race))) {
        AddChoiceRow(list, "はずす", kUnequip, item.Has(kItemCursed));
        return;
    }
    const bool refused = IsWorn(item) || g_BtData.IsEquipCursed(ItemTypeOfKind(item.id)) || PairingForbids(item.id);
    AddChoiceRow(list, "装備", kEquip, refused);
}

// An unidentified item needs a bag that is not full; a known one needs space for one more of its
// kind.
bool PickUpAllowed(const BtItem& item)
{
    if (item.IsUnidentified())
        return !g_BtData.IsToolFull();
    return g_BtData.GetToolSpace(item.id, true) >= 1;
}

// Equipping or taking off in town acts at once; equipping there never
// leaves a curse.
void EquipInTown(MenuManager* menu)
{
    const int32_t index = g_MenuCommand.index;
    const int32_t id = g_MenuCommand.item;
    g_BtData.EquipTool(index);
    // Index and kind are checked again after equipping, so the curse flag is cleared only on the
    // piece that was chosen.
    BtItem* item = index >= 0 && index < static_cast<int32_t>(g_BtData.tools.size()) ? g_BtData.GetToolItem(index)
                                                                                     : nullptr;
    if (item != nullptr && item->id == id)
        item->flags &= ~kItemCursed;
    g_BtData.RecalcPlayerStatus(g_BtData.player.race);
    // Reopening deletes this menu too, so it must not be touched afterwards.
    if (menu->parent != nullptr)
        ReopenItemList(menu, menu->parent);
    else
        delete menu;
}

int32_t DecideAction(MenuManager* menu, GuiItem* row, intptr_t)
{
    const int32_t value = row->value;
    // Tested before the town check, so a target card opens its list in either place; this menu
    // stays open beneath it.
    if (value == kUse && IsTargetCard(g_MenuCommand.item)) {
        OpenCardTargetList(menu, g_MenuCommand.index);
        return 0;
    }
    if (value == kExchange) {
        OpenExchangeList(menu);
        return 0;
    }
    if (menu->kind == 0) {
        EndWithCommand(value);
        return 1;
    }
    if (value == kEquip || value == kUnequip) {
        EquipInTown(menu);
        return 1;
    }
    return 0;
}

int32_t ActionCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    return HandleChoice(static_cast<MenuManager*>(userData), window, message, param, DecideAction);
}

// The menu of the object underfoot: touching it.
GuiWindow* OpenTouchMenu(MenuManager* menu, int32_t objectId, int32_t row)
{
    const UNITINFO* unit = g_BtData.FindUnitInfo(objectId);
    // One byte longer than the record's field, leaving room for a terminator when the name fills
    // it.
    char name[sizeof(UNITINFO::name) + 1] = "";
    if (unit != nullptr)
        CopyRecordText(name, unit->name);
    const int32_t bytes = static_cast<int32_t>(std::strlen(name));
    g_MenuCommand.item = objectId;
    g_MenuCommand.index = -1;
    // Two bytes count as one column, with a minimum of four: a 12-byte name gives 6, a 5-byte name
    // 4.
    GuiWindow* list = menu->OpenWindow(name, 8, row, std::max(4, bytes / 2), 1, ActionCallback, menu, 0);
    if (list != nullptr)
        AddChoiceRow(list, "さわる", kTouch, false);
    return list;
}

} // namespace

GuiWindow* OpenItemActionMenu(int32_t row, MenuManager* parent, int32_t index, int32_t kind)
{
    // Visible row 3 puts the window at 10; from row 8 down it stays at 15.
    const int32_t windowRow = std::min(row + 7, 15);
    const bool isFloorItem = index < 0;
    const bool inTown = kind != 0;
    const BtItem* item = isFloorItem ? FloorItemUnderfoot() : nullptr;
    if (!isFloorItem && index < static_cast<int32_t>(g_BtData.tools.size()))
        item = g_BtData.GetToolItem(index);
    const UnitStateBlock object = ObjectUnderfoot();
    // A floor item wins over an object on the same cell; the touch menu opens only when no item
    // lies there. A bag index past the end opens nothing.
    if (item == nullptr && !(isFloorItem && object.id != 0))
        return nullptr;

    auto* menu = new MenuManager(parent);
    menu->kind = kind;
    GuiWindow* list = nullptr;
    if (item == nullptr) {
        list = OpenTouchMenu(menu, object.id, windowRow);
    } else {
        g_MenuCommand.item = item->id;
        g_MenuCommand.index = isFloorItem ? -1 : index;
        const char* title = item->GetItemDisplayName(false, false, false);
        const int32_t width = std::max(4, static_cast<int32_t>((std::strlen(title) + 1) / 2));
        // Must equal the number of rows added below: one in town, four for the floor, three for
        // the bag.
        const int32_t rows = inTown ? 1 : isFloorItem ? 4 : 3;
        list = menu->OpenWindow(title, isFloorItem ? 8 : 18, windowRow, width, rows, ActionCallback, menu, 0);
        if (list != nullptr) {
            AddActionRow(list, *item, isFloorItem, inTown);
            if (!inTown) {
                AddChoiceRow(list, "投げる", kThrow,
                             !item->Has(kMenuItemThrowable) || IsWorn(*item) || PlayerWearsMio());
                if (isFloorItem) {
                    AddChoiceRow(list, "拾う", kPickUp, !PickUpAllowed(*item));
                    AddChoiceRow(list, "交換", kExchange, g_BtData.tools.empty());
                    menu->CreateHelpBalloon(1, 23, 42, 4);
                    menu->SetHelpText(item->GetItemDescription(false));
                } else {
                    AddChoiceRow(list, "置く", kPut,
                                 !(CanPutDownUnderfoot() && item->Has(kMenuItemPlaceable) && !IsWorn(*item)));
                }
            }
        }
    }
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    list->SetFocus();
    return list;
}
