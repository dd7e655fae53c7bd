#include "dungeon/menu/MenuSteps.h"

#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuWindows.h"

GuiItem* DecidedRow(GuiWindow* window, intptr_t row)
{
    if (row < 0 || row >= window->GetItemCount())
        return nullptr;
    GuiItem* item = window->GetItem(static_cast<int>(row));
    return (item->flags & kMenuRowRefused) != 0 ? nullptr : item;
}

GuiItem* AcceptDecide(MenuManager* menu, GuiWindow* window, int32_t message, intptr_t param)
{
    if (message != GUIMSG_DECIDE)
        return nullptr;
    GuiItem* row = DecidedRow(window, param);
    if (row == nullptr)
        return nullptr;
    PlayMenuSe("se001");
    menu->HighlightRow(row);
    return row;
}

int32_t HandleChoice(MenuManager* menu, GuiWindow* window, int32_t message, intptr_t param, RowDecision decide)
{
    if (message == GUIMSG_CANCEL) {
        CancelMenu(menu);
        return 1;
    }
    GuiItem* row = AcceptDecide(menu, window, message, param);
    return row != nullptr ? decide(menu, row, param) : 0;
}

void EndWithCommand(int32_t command)
{
    g_MenuCommand.command = command;
    CloseAllMenus();
}

void CancelMenu(MenuManager* menu)
{
    PlayMenuSe("se002");
    if (menu->parent != nullptr)
        menu->parent->Restore();
    delete menu;
}

void AddMenuRow(GuiWindow* list, int32_t flags, const char* text, uint32_t colour, int32_t value)
{
    GuiItem row{flags, text, colour};
    row.value = value;
    list->AddItem(row);
}

void AddChoiceRow(GuiWindow* list, const char* text, int32_t value, bool refused)
{
    AddMenuRow(list, refused ? kMenuRowRefused : 0, text, refused ? kMenuGrey : kMenuWhite, value);
}
