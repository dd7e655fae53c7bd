/*
 * Opens and closes the small windows beside the menus and holds the global pointers to them. A
 * window lives as long as its heap-made MenuManager, so closing one here means deleting the
 * manager. The global and the manager have to go together: a closing clears the pointer first, and
 * ForgetMenuSideWindow drops it when the manager is deleted by another path.
 */
#include "dungeon/menu/MenuWindows.h"

#include <cstdio>
#include <cstring>

#include "core/MenuSound.h"
#include "dungeon/menu/MenuCommand.h"
#include "dungeon/menu/MenuManager.h"
#include "gamedata/BtData.h"

MenuManager* g_MenuInfoWindow = nullptr;
MenuManager* g_MenuStatusWindow = nullptr;
MenuManager* g_MenuLogWindow = nullptr;
BtStatus g_MenuStatusSnapshot{};
MenuCommand g_MenuCommand;

namespace {

// The global is cleared before the delete, so code that runs during the teardown finds null and
// cannot delete the manager twice. A null window is fine, as deleting null does nothing.
void DeleteSideWindow(MenuManager*& window)
{
    MenuManager* menu = window;
    window = nullptr;
    delete menu;
}

// Decide with a negative param names no row and is passed over. A result of 1 goes with a deleted
// menu, 0 with one that is still there.
int32_t MessageCallback(GuiWindow*, int32_t message, intptr_t param, void* userData)
{
    const bool decided = message == GUIMSG_DECIDE && param >= 0;
    if (!decided && message != GUIMSG_CANCEL)
        return 0;
    auto* menu = static_cast<MenuManager*>(userData);
    PlayMenuSe(decided ? "se001" : "se002");
    // The parent is read out of the menu, so this has to come before the delete.
    if (menu->parent != nullptr)
        menu->parent->Restore();
    delete menu;
    return 1;
}

// A one-row root window of 11 columns at (column, row) holding a caption.
GuiWindow* OpenInfoLine(int32_t column, int32_t row, const char* text)
{
    g_MenuInfoWindow = new MenuManager(nullptr);
    GuiWindow* list = g_MenuInfoWindow->OpenWindow(nullptr, column, row, 11, 1, nullptr, g_MenuInfoWindow, 0);
    if (list == nullptr) {
        CloseMenuInfoWindow();
        return nullptr;
    }
    list->AddItem({kMenuRowCaption, text, kMenuWhite});
    return list;
}

} // namespace

void CloseAllMenus()
{
    // The front is read anew each turn, and the loop relies on a deleted manager leaving
    // g_MenuManagers; otherwise it would not end.
    while (!g_MenuManagers.empty())
        delete g_MenuManagers.front();
    g_MenuStatusWindow = nullptr;
    g_MenuInfoWindow = nullptr;
}

void CloseMenuInfoWindow()
{
    DeleteSideWindow(g_MenuInfoWindow);
}

void CloseMenuLogWindow()
{
    DeleteSideWindow(g_MenuLogWindow);
}

bool IsAnyMenuOpen()
{
    return !g_MenuManagers.empty();
}

bool IsLogWindowOpen()
{
    return g_MenuLogWindow != nullptr;
}

void ForgetMenuSideWindow(const MenuManager* menu)
{
    for (MenuManager** side : {&g_MenuInfoWindow, &g_MenuStatusWindow, &g_MenuLogWindow}) {
        if (*side == menu)
            *side = nullptr;
    }
}

void PlayMenuSe(const char* name)
{
    PlayMenuSound(name);
}

GuiWindow* OpenMenuInfoWindow(int32_t kind)
{
    // Done before the kind is looked at, so an unknown kind still takes down the open info window.
    CloseMenuInfoWindow();
    char text[64];
    switch (kind) {
    case 0:
        return OpenInfoLine(31, 4, g_BtData.GetStageName());
    case 1:
        std::snprintf(text, sizeof text, "倉庫 %2d/%2d", g_BtData.CountStoreItems(), g_BtData.maxStore);
        return OpenInfoLine(8, 3, text);
    case 5:
    case 6:
    case 7:
        std::snprintf(text, sizeof text, "道具 %2d/%2d", static_cast<int>(g_BtData.tools.size()), g_BtData.maxTool);
        return OpenInfoLine(8, 3, text);
    default:
        return nullptr;
    }
}

GuiWindow* OpenMenuMessage(const char* text, MenuManager* parent, int32_t column, int32_t row)
{
    auto* menu = new MenuManager(parent);
    // Two bytes of text make one column: 22 bytes give a window 11 columns wide.
    const int32_t width = static_cast<int32_t>(std::strlen(text) / 2);
    GuiWindow* list = menu->OpenWindow(nullptr, column, row, width, 1, MessageCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    list->AddItem({kMenuRowMessage, text, kMenuWhite});
    list->SetFocus();
    return list;
}
