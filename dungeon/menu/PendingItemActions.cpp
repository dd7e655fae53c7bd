// Stand-ins for the item action menu and the card target list until their
// code is written.
#include "core/NotBuilt.h"
#include "dungeon/menu/CardTargetList.h"
#include "dungeon/menu/ItemActionMenu.h"

GuiWindow* OpenItemActionMenu(int32_t, MenuManager*, int32_t, int32_t)
{
    LogNotImplemented("OpenItemActionMenu");
    return nullptr;
}

GuiWindow* OpenCardTargetList(MenuManager*, int32_t)
{
    LogNotImplemented("OpenCardTargetList");
    return nullptr;
}
