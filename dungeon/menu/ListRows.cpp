#include "dungeon/menu/ListRows.h"

#include <algorithm>
#include <string>

#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/unit/UnitRecords.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "gamedata/BtData.h"

int32_t FirstVisibleRow(const GuiWindow* list)
{
    return list->m_lineHeight > 0 ? list->m_scroll / list->m_lineHeight : 0;
}

int32_t GridRowBeside(const GuiWindow* list, int32_t row)
{
    return std::min(row + 8 - FirstVisibleRow(list), 18);
}

void RefuseBeside(MenuManager* menu, int32_t row, const char* text)
{
    PlayMenuSe("se003");
    OpenMenuMessage(text, menu, kBesideListColumn, GridRowBeside(menu->GetListWindow(), row));
}

GuiItem* ListRowAt(MenuManager* menu, intptr_t row)
{
    GuiWindow* list = menu->GetListWindow();
    return row >= 0 && list != nullptr ? list->GetItem(static_cast<int>(row)) : nullptr;
}

void AddItemPicture(MenuManager* menu, int32_t id)
{
    const UNITINFO* unit = g_BtData.FindUnitInfo(id);
    const std::string picture = unit != nullptr ? UnitRowPicture(*unit) : std::string();
    menu->AddIcon(picture.empty() ? nullptr : MakeDataPath(kAssetPicture, picture.c_str()));
}
