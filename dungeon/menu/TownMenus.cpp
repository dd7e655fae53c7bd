/*
 * Builds the town menus that scripts open and carries out the chosen row. Each MENU_ function
 * passes its rows to OpenTownMenu, which clears away older menus, opens the status window and then
 * the list. A row's value is a TownCommand, which Decide maps to switching character, saving, the
 * shop or an item list. The shop's goods come from the script through MENU_ClearItemList and
 * MENU_AddItemList, which have to run before the shop row is chosen.
 */
#include "dungeon/menu/TownMenus.h"

#include <cstdint>
#include <initializer_list>

#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/ListRows.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuStatusWindow.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/ShopList.h"
#include "gamedata/BtData.h"
#include "script/SelectMenu.h"
#include "script/story/StoryInput.h"
#include "script/VariableStore.h"

namespace {

constexpr uint32_t kServiceColour = 0xFFFFFF40;

enum TownCommand : int32_t {
    kTownBag = 1,
    kTownSwitch = 4,
    kTownSave = 5,
    kTownDeposit = 6,
    kTownWithdraw = 7,
    kTownShrineShop = 8,
    kTownTeahouseShop = 9,
    kTownSell = 10,
    kTownRefine = 11,
    kTownDeliveries = 12,
};

struct TownRow {
    const char* text;
    int32_t value;
};

// The next character of the party: with two, the other one; else in turn.
int32_t NextMemberRace()
{
    const int32_t race = g_BtData.player.race;
    // With two members, race 20 goes back to 10 and not on to 30; otherwise the turn is 10, 20,
    // 30, 10.
    if (g_BtData.playerNum == 2)
        return race == 10 ? 20 : 10;
    switch (race) {
    case 10: return 20;
    case 20: return 30;
    default: return 10;
    }
}

// Commands without a list of their own, the bag row among them, get the town bag.
int32_t ListKindOf(int32_t command)
{
    switch (command) {
    case kTownDeposit: return kItemListDeposit;
    case kTownWithdraw: return kItemListWithdraw;
    case kTownSell: return kItemListSell;
    case kTownRefine: return kItemListRefine;
    case kTownDeliveries: return kItemListDeliveries;
    default: return kItemListTownBag;
    }
}

int32_t Decide(GuiWindow* window, MenuManager* menu, intptr_t row)
{
    GuiItem* item = ListRowAt(menu, row);
    if (item == nullptr || (item->flags & kMenuRowRefused) != 0)
        return 0;
    PlayMenuSe("se001");
    switch (item->value) {
    case kTownSwitch:
        // The status is recalculated before the window is opened again, so that it shows the new
        // character; the list then takes the focus back.
        g_BtData.RecalcPlayerStatus(NextMemberRace());
        OpenMenuStatusWindow(kItemListTownBag);
        window->SetFocus();
        return 0;
    case kTownSave:
        // MENU_Status set this to 0 on opening, so the script can tell saving from cancelling.
        SetVar("Result", 1);
        CloseAllMenus();
        return 1;
    case kTownShrineShop:
    case kTownTeahouseShop:
        menu->HighlightRow(item);
        // The -1 means no earlier cursor row to go back to.
        OpenShopList(menu, kItemListShop, -1, 0);
        return 0;
    default:
        menu->HighlightRow(item);
        OpenItemList(menu, ListKindOf(item->value), -1, 0);
        return 0;
    }
}

int32_t TownCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    switch (message) {
    case GUIMSG_DECIDE: return Decide(window, menu, param);
    case GUIMSG_CANCEL:
        PlayMenuSe("se002");
        delete menu;
        // This menu has no parent to restore, but the status window opened beside it still has to
        // be closed.
        CloseAllMenus();
        return 1;
    case GUIMSG_DESTROY:
        // As the story's own select does: the key that closed the menu is
        // used up, so the story does not read it again in this frame.
        RereadInput();
        return 0;
    default: return 0;
    }
}

GuiItem RowOf(const TownRow& row)
{
    switch (row.value) {
    case kTownSwitch:
        // A lone character has nobody to switch with, so the row stays visible but is grey and
        // refused.
        if (g_BtData.playerNum < 2)
            return {kMenuRowRefused, row.text, kMenuGrey, nullptr, row.value};
        return {0, row.text, kMenuWhite, nullptr, row.value};
    case kTownBag:
    case kTownSave: return {0, row.text, kMenuWhite, nullptr, row.value};
    default: return {0, row.text, kServiceColour, nullptr, row.value};
    }
}

void OpenTownMenu(std::initializer_list<TownRow> rows)
{
    CloseSelectWindow();
    CloseAllMenus();
    OpenMenuStatusWindow(kItemListTownBag);
    auto* menu = new MenuManager(nullptr);
    menu->kind = kItemListTownBag;
    GuiWindow* list =
        menu->OpenWindow(nullptr, 3, 7, 4, static_cast<int32_t>(rows.size()), TownCallback, menu, 0);
    if (list == nullptr) {
        // Takes down the new menu and the status window together, so no separate delete is needed.
        CloseAllMenus();
        return;
    }
    for (const TownRow& row : rows)
        list->AddItem(RowOf(row));
    list->SetFocus();
    // Registered last, when the list has its rows and the focus; a failed opening does not get
    // here.
    SetSelectWindow(list);
}

// Labels are padded with blanks to the width of four wide characters, matching the 4 columns of
// the window.
constexpr TownRow kBag = {"　道具　", kTownBag};
constexpr TownRow kSwitch = {"　交代　", kTownSwitch};
constexpr TownRow kSell = {"　売る　", kTownSell};

} // namespace

void MENU_Status()
{
    SetVar("Result", 0);
    OpenTownMenu({kBag, kSwitch, {" セーブ ", kTownSave}});
}

void MENU_Shrine()
{
    OpenTownMenu({{" 預ける ", kTownDeposit}, {"引き出す", kTownWithdraw}, {"　買う　", kTownShrineShop}, kSell, kBag,
                  kSwitch});
}

void MENU_Teahouse()
{
    OpenTownMenu({{"　買う　", kTownTeahouseShop}, kSell, kBag, kSwitch});
}

void MENU_Smith()
{
    OpenTownMenu({{"　精錬　", kTownRefine}, kSell, kBag, kSwitch});
}

void MENU_Inn()
{
    OpenTownMenu({{"お届け物", kTownDeliveries}, kBag, kSwitch});
}

// Goods add up across calls, so a script clears the old ones before it offers a new set.
void MENU_ClearItemList()
{
    g_ShopItemIds.clear();
}

// The order of the calls does not matter, since OpenShopList sorts the ids.
void MENU_AddItemList(int id)
{
    g_ShopItemIds.push_back(id);
}
