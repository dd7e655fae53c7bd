/*
 * Lists the whole bag as targets for a card, with unsuitable entries refused, and carries out the
 * choice. The card's id and index go into g_MenuCommand on opening, and DecideTarget adds the
 * target. Menu kind 0 only records the command and closes the menus; other kinds use the card at
 * once and reopen the item list behind.
 */
#include "dungeon/menu/CardTargetList.h"

#include <algorithm>
#include <cstdio>

#include "dungeon/menu/BagRows.h"
#include "dungeon/menu/ItemListReopen.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuRules.h"
#include "dungeon/menu/MenuSteps.h"
#include "dungeon/menu/MenuWindows.h"
#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"

namespace {

// Refining needs a kind with a nonzero limit that the item has not reached: at limit 5, an item at
// 4 qualifies and one at 5 does not. Unknown kinds and other cards accept nothing.
bool IsEligible(int32_t cardId, const BtItem& item)
{
    switch (cardId) {
    case CARD_JUDG:
        return item.IsUnidentified();
    case CARD_DISCURSE:
        return item.Has(kItemCursed) && item.Has(kItemEquipMarks);
    case CARD_REFINE: {
        const ITEMINFO* kind = g_BtData.FindItemInfo(item.id);
        return kind != nullptr && kind->refine != 0 && item.refine < kind->refine;
    }
    default:
        return false;
    }
}

const char* WordOf(int32_t cardId)
{
    switch (cardId) {
    case CARD_JUDG: return "鑑定";
    case CARD_DISCURSE: return "解呪";
    default: return "精錬";
    }
}

// The card at bag entry `cardIndex` (the floor item for -1), or null.
const BtItem* CardAt(int32_t cardIndex)
{
    // Only the upper bound is checked here, so that -1 passes through to GetToolItem.
    if (cardIndex >= static_cast<int32_t>(g_BtData.tools.size()))
        return nullptr;
    const BtItem* card = g_BtData.GetToolItem(cardIndex);
    return card != nullptr && IsTargetCard(card->id) ? card : nullptr;
}

// The card's own entry goes when its last piece is used, so a target below
// it moves up a row.
int32_t TargetAfterUse(int32_t cardIndex, int32_t target)
{
    const BtItem* card = CardAt(cardIndex);
    // A last card at entry 2 with target 5 gives 4. A card with pieces left, a target above the
    // card or a card on the floor shifts nothing.
    if (cardIndex >= 0 && cardIndex < target && card != nullptr && card->count <= 1)
        return target - 1;
    return target;
}

// Town: the card is used at once; a refining card raises the target's
// refine value by one and says so over the rebuilt list.
void UseCardInTown(MenuManager* menu, int32_t cardIndex, int32_t target)
{
    // Using the card can remove its entry, so target must already be adjusted by TargetAfterUse,
    // which needs the card still in the bag to read its count.
    const BtItem used = g_BtData.EquipTool(cardIndex);
    MenuManager* action = menu->parent;
    MenuManager* list = action != nullptr ? action->parent : nullptr;
    if (list == nullptr) {
        delete menu;
        return;
    }
    char message[300] = {};
    if (used.id == CARD_REFINE && target >= 0 && target < static_cast<int32_t>(g_BtData.tools.size())) {
        BtItem& item = g_BtData.tools[static_cast<size_t>(target)];
        // The name is formatted before the refine value goes up, so the message shows the item as
        // it was.
        std::snprintf(message, sizeof message, "%s の精錬値が %d 上がった", item.GetItemDisplayName(false, false, false),
                      1);
        ++item.refine;
        g_BtData.RecalcPlayerStatus(g_BtData.player.race);
    }
    // The scroll place is read while the old list still exists, before ReopenItemList replaces it.
    const ItemListPlace place = PlaceOfItemList(*list);
    MenuManager* reopened = ReopenItemList(menu, list);
    // The message sits near the row the list was on: row 12 with 10 as first visible gives 10, and
    // 18 is the lowest position.
    if (message[0] != '\0' && reopened != nullptr)
        OpenMenuMessage(message, reopened, 18, std::min(place.row + 8 - place.firstVisible, 18));
}

int32_t DecideTarget(MenuManager* menu, GuiItem*, intptr_t row)
{
    const int32_t cardIndex = g_MenuCommand.index;
    g_MenuCommand.command = kMenuCommandUse;
    g_MenuCommand.target = TargetAfterUse(cardIndex, static_cast<int32_t>(row));
    if (menu->kind == 0)
        CloseAllMenus();
    else
        UseCardInTown(menu, cardIndex, g_MenuCommand.target);
    return 1;
}

int32_t TargetCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    if (HandleBagListMessage(menu, message, param))
        return 0;
    return HandleChoice(menu, window, message, param, DecideTarget);
}

} // namespace

GuiWindow* OpenCardTargetList(MenuManager* parent, int32_t cardIndex)
{
    const BtItem* card = CardAt(cardIndex);
    if (card == nullptr)
        return nullptr;
    const int32_t cardId = card->id;
    const int32_t eligible = static_cast<int32_t>(std::count_if(
        g_BtData.tools.begin(), g_BtData.tools.end(), [cardId](const BtItem& item) { return IsEligible(cardId, item); }));
    char title[64];
    std::snprintf(title, sizeof title, "%s　%d/%d", WordOf(cardId), eligible, g_BtData.maxTool);

    auto* menu = new MenuManager(parent);
    menu->kind = parent != nullptr ? parent->kind : 0;
    GuiWindow* list = menu->OpenWindow(title, cardIndex < 0 ? 13 : 23, 7, 10, 10, TargetCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    // Set only once the window exists, so a failed opening leaves the pending command alone.
    g_MenuCommand.item = cardId;
    g_MenuCommand.index = cardIndex;
    // Refused entries get rows too; skipping them would break the match between row number and bag
    // index that DecideTarget depends on.
    for (size_t i = 0; i < g_BtData.tools.size(); ++i) {
        const BtItem& item = g_BtData.tools[i];
        AddBagRow(menu, list, item, static_cast<int32_t>(i), !IsEligible(cardId, item));
    }
    AddBagListHelp(menu);
    list->SetFocus();
    return list;
}
