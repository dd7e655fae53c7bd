/*
 * Closes the menus above an item list together with the list, then opens a fresh list where the
 * old one stood.
 */
#include "dungeon/menu/ItemListReopen.h"

#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuStatusWindow.h"

ItemListPlace PlaceOfItemList(const MenuManager& list)
{
    ItemListPlace place;
    place.parent = list.parent;
    place.kind = list.kind;
    const GuiWindow* window = list.GetListWindow();
    if (window != nullptr) {
        place.row = window->m_current;
        place.scroll = window->m_scroll;
        // A scroll of 48 pixels with lines of 16 makes row 3 the top; a zero line height gives 0
        // instead of dividing by it.
        place.firstVisible = window->m_lineHeight > 0 ? window->m_scroll / window->m_lineHeight : 0;
    }
    return place;
}

MenuManager* ReopenItemList(MenuManager* top, MenuManager* list)
{
    // Copied before the loop, which deletes the list.
    const ItemListPlace place = PlaceOfItemList(*list);
    for (MenuManager* menu = top; menu != nullptr;) {
        MenuManager* below = menu->parent;
        const bool last = menu == list;
        delete menu;
        if (last)
            break;
        menu = below;
    }
    OpenMenuStatusWindow(place.kind);
    return OpenItemList(place.parent, place.kind, place.row, place.scroll);
}
