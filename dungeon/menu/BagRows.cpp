/*
 * Shared pieces of the bag lists: adding a row, adding the help, and answering focus and drawing
 * messages. They rely on rows being added in bag order, because a row number is used directly as
 * an index into g_BtData.tools.
 */
#include "dungeon/menu/BagRows.h"

#include <cstdio>

#include "dungeon/menu/ListRows.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuSteps.h"
#include "dungeon/menu/RowPictures.h"
#include "gamedata/BtData.h"

namespace {

const BtItem* BagItemOfRow(int32_t row, void*)
{
    // The bag may be shorter than the row number asked for; null then means no item for that row.
    if (row < 0 || row >= static_cast<int32_t>(g_BtData.tools.size()))
        return nullptr;
    return &g_BtData.tools[static_cast<size_t>(row)];
}

} // namespace

void AddBagRow(MenuManager* menu, GuiWindow* list, const BtItem& item, int32_t value, bool refused)
{
    char text[300];
    std::snprintf(text, sizeof text, "   %s", item.GetItemDisplayName(false, false, false));
    AddChoiceRow(list, text, value, refused);
    AddItemPicture(menu, item.id);
}

void AddBagListHelp(MenuManager* menu)
{
    menu->CreateHelpBalloon(1, 23, 42, 4);
    menu->LoadMarks();
}

bool HandleBagListMessage(MenuManager* menu, int32_t message, intptr_t param)
{
    if (message == GUIMSG_FOCUS) {
        const BtItem* item = param >= 0 ? BagItemOfRow(static_cast<int32_t>(param), nullptr) : nullptr;
        if (item != nullptr)
            menu->SetHelpText(item->GetItemDescription(false));
        // The message counts as handled even when no item has the focus; the help text then stays
        // unchanged.
        return true;
    }
    if (message == GUIMSG_POSTDRAW) {
        DrawRowPictures(*menu, RowPictureStyle::WithMarks, BagItemOfRow, nullptr);
        return true;
    }
    return false;
}
