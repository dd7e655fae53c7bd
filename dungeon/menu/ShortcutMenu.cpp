/*
 * Shows the ten shortcut slots and turns the chosen one into a command in g_MenuCommand. Rows are
 * built once on opening, when each slot's id is tested for whether it can be used now. A chosen
 * skill becomes a skill command; an item becomes equip, unequip, throw or use, or leads on to the
 * card target list. Closing all menus then leaves g_MenuCommand as the result. The tests for
 * availability and the choice of command look up the bag alike and have to be changed together.
 */
#include <cstdio>

#include "dungeon/PartyQueries.h"
#include "dungeon/input/ShortcutKey.h"
#include "dungeon/menu/CardTargetList.h"
#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuRules.h"
#include "dungeon/menu/MenuSteps.h"
#include "dungeon/menu/MenuWindows.h"
#include "gamedata/BagAccess.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"
#include "script/ScriptConstants.h"

namespace {

// The row of a digit's slot: 1-9 first, 0 last.
int RowOfDigit(int digit)
{
    // Digit 1 gives 10 % 10 = 0, digit 9 gives 18 % 10 = 8, and digit 0 gives 9.
    return (digit + 9) % 10;
}

// A skill the player has not learnt is not found in the slots and counts as unavailable.
bool SkillAvailable(int32_t skillId)
{
    const BtStatus& player = g_BtData.player;
    for (int32_t slot = 0; slot < player.GetSkillCount(); ++slot) {
        if (player.GetSkillId(slot) == skillId)
            return player.CanUseSkill(slot);
    }
    return false;
}

// The active character wears this very item in its type's slot.
int32_t WornIndex(int32_t itemId)
{
    const int32_t index = g_BtData.FindEquippedTool(ItemTypeOfKind(itemId));
    // The slot may hold another item of the same type, so the id is compared too; -1 means this
    // item is not worn.
    return index >= 0 && g_BtData.tools[static_cast<size_t>(index)].id == itemId ? index : -1;
}

bool ItemAvailable(int32_t itemId)
{
    if (g_BtData.CountToolItem(itemId, true) < 1 || PlayerWearsMio())
        return false;
    switch (ItemTypeOfKind(itemId)) {
    case ITEMTYPE_WEAPON:
        return g_BtData.FindTool(itemId, true, true) >= 0;
    case ITEMTYPE_ARMOR:
    case ITEMTYPE_ORNAMENT: {
        const int32_t worn = WornIndex(itemId);
        // Deciding a worn piece takes it off, which a curse forbids. For one not worn, the choice
        // would put it on, so a free piece is needed and the pairing rule must allow it.
        if (worn >= 0)
            return !g_BtData.tools[static_cast<size_t>(worn)].Has(kItemCursed);
        return g_BtData.FindUnequippedTool(itemId, true) >= 0 && !PairingForbids(itemId);
    }
    default:
        return true;
    }
}

void AddSlotRow(GuiWindow* list, int digit)
{
    const int32_t id = g_BtData.shortcuts[digit];
    char text[96];
    if (id == 0) {
        std::snprintf(text, sizeof text, "%d：未登録", digit);
        AddChoiceRow(list, text, 0, true);
        return;
    }
    bool available = false;
    if (IsItemId(id)) {
        const UNITINFO* unit = g_BtData.FindUnitInfo(id);
        // The precision caps the name at 40 bytes, so the row fits the buffer; an id without unit
        // data shows a blank name.
        std::snprintf(text, sizeof text, "%d：%.40s", digit, unit != nullptr ? unit->name : "");
        available = ItemAvailable(id);
    } else {
        const SKILLINFO* skill = g_BtData.FindSkillInfo(id);
        std::snprintf(text, sizeof text, "%d：%.32s", digit, skill != nullptr ? skill->name : "");
        available = !PlayerWearsMio() && SkillAvailable(id);
    }
    // An unavailable entry loses its id and is marked refused, but its name stays readable.
    AddChoiceRow(list, text, available ? id : 0, !available);
}

// The item's command on its bag entry; false when it opened the card's
// target list instead.
bool SetItemCommand(MenuManager* menu, int32_t itemId)
{
    const int32_t type = ItemTypeOfKind(itemId);
    const int32_t found = g_BtData.FindTool(itemId, true, type == ITEMTYPE_WEAPON);
    if (found < 0)
        return true;
    g_MenuCommand.item = itemId;
    g_MenuCommand.index = found;
    if (IsTargetCard(itemId))
        return OpenCardTargetList(menu, found) == nullptr;
    // Worn or not decides between taking off and putting on, and the index is replaced to match:
    // the worn entry for unequip, a free one for equip.
    if (type == ITEMTYPE_ARMOR || type == ITEMTYPE_ORNAMENT) {
        const int32_t worn = WornIndex(itemId);
        g_MenuCommand.command = worn >= 0 ? kMenuCommandUnequip : kMenuCommandEquip;
        g_MenuCommand.index = worn >= 0 ? worn : g_BtData.FindUnequippedTool(itemId, true);
        return true;
    }
    const ITEMINFO* kind = g_BtData.FindItemInfo(itemId);
    // Weapons come through here as well. An item is thrown when its skill spares the user's own
    // cell, except for cards, which are used.
    const bool thrown = kind != nullptr && SkillSparesOwnCell(kind->skill) && type != ITEMTYPE_CARD;
    g_MenuCommand.command = thrown ? kMenuCommandThrow : kMenuCommandUse;
    return true;
}

int32_t DecideSlot(MenuManager* menu, GuiItem* row, intptr_t)
{
    // Copied first, because CloseAllMenus deletes the menu that owns the row.
    const int32_t id = row->value;
    if (!IsItemId(id)) {
        g_MenuCommand.command = kMenuCommandSkill;
        g_MenuCommand.skill = id;
    } else if (!SetItemCommand(menu, id)) {
        // The card target list is now open as a child of this menu, so the menus must stay.
        return 0;
    }
    CloseAllMenus();
    return 1;
}

// A digit moves the cursor to its slot, or decides the slot already under it.
void OnFrame(GuiWindow* window)
{
    const int digit = GetShortcutKey();
    if (digit < 0)
        return;
    const int row = RowOfDigit(digit);
    if (window->m_current == row)
        window->Notify(GUIMSG_DECIDE, row);
    else
        window->SetCursor(row);
}

int32_t ShortcutCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    if (message == GUIMSG_FRAME) {
        OnFrame(window);
        return 0;
    }
    return HandleChoice(static_cast<MenuManager*>(userData), window, message, param, DecideSlot);
}

} // namespace

MenuManager* OpenShortcutMenu(int digit)
{
    CloseAllMenus();
    // Starts from an empty command, so nothing from an earlier choice is left in it.
    g_MenuCommand = MenuCommand{};
    auto* menu = new MenuManager(nullptr);
    GuiWindow* list = menu->OpenWindow("ショートカット", 8, 7, 9, 10, ShortcutCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    // Adds 1 to 9 and then 0, the order RowOfDigit counts on.
    for (int i = 1; i <= 10; ++i)
        AddSlotRow(list, i % 10);
    list->SetCursor(RowOfDigit(digit));
    list->SetFocus();
    // Cleared after SetCursor and SetFocus, which still run with the flag as it was.
    list->m_flags &= ~GUIWND_MOVEPOINTER;
    return menu;
}
