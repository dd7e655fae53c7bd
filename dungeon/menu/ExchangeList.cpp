/*
 * Lists the whole bag so that one entry can be swapped for the item underfoot. Each row's value is
 * its bag index; deciding a row writes that entry's kind and index over the pending menu command
 * and ends the menus with the exchange command. Messages go to the shared bag list handling first
 * and reach the row decision only when it leaves them.
 */
#include "dungeon/menu/ExchangeList.h"

#include <cstdio>

#include "dungeon/menu/BagRows.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuRules.h"
#include "dungeon/menu/MenuSteps.h"
#include "gamedata/BtData.h"

namespace {

int32_t DecideExchange(MenuManager*, GuiItem* row, intptr_t)
{
    if (row->value >= static_cast<int32_t>(g_BtData.tools.size()))
        return 0;
    g_MenuCommand.item = g_BtData.tools[static_cast<size_t>(row->value)].id;
    g_MenuCommand.index = row->value;
    EndWithCommand(kMenuCommandExchange);
    return 1;
}

int32_t ExchangeCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    if (HandleBagListMessage(menu, message, param))
        return 0;
    return HandleChoice(menu, window, message, param, DecideExchange);
}

} // namespace

GuiWindow* OpenExchangeList(MenuManager* parent)
{
    char title[64];
    std::snprintf(title, sizeof title, "交換　%d/%d", static_cast<int32_t>(g_BtData.tools.size()), g_BtData.maxTool);
    auto* menu = new MenuManager(parent);
    GuiWindow* list = menu->OpenWindow(title, 13, 7, 10, 10, ExchangeCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    for (size_t i = 0; i < g_BtData.tools.size(); ++i) {
        const BtItem& item = g_BtData.tools[i];
        // Worn or unplaceable entries are still listed, so row values run through the bag without
        // gaps.
        AddBagRow(menu, list, item, static_cast<int32_t>(i), !item.Has(kMenuItemPlaceable) || IsWorn(item));
    }
    AddBagListHelp(menu);
    list->SetFocus();
    return list;
}
