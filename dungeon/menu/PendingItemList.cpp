// Stand-in for the item list until its code is written.
#include "core/NotBuilt.h"
#include "dungeon/menu/ItemList.h"

MenuManager* OpenItemList(MenuManager*, int32_t, int32_t, int32_t)
{
    LogNotImplemented("OpenItemList");
    return nullptr;
}
