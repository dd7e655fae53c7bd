// After a town action on an item the menus above the item list go, and the
// list is built again at the same place so it shows the new party state.
#pragma once

#include <cstdint>

class MenuManager;

struct ItemListPlace {
    MenuManager* parent = nullptr;
    int32_t kind = 0;
    int32_t row = -1;         // the cursor
    int32_t scroll = 0;       // pixels
    int32_t firstVisible = 0; // the row at the top
};

ItemListPlace PlaceOfItemList(const MenuManager& list);
// Deletes `top` and its ancestors down to and including `list`, reopens the
// status window and the list at its place; the new list, or null.
MenuManager* ReopenItemList(MenuManager* top, MenuManager* list);
