/*
 * Lists the goods a script offers and starts the purchase of one. The ids in g_ShopItemIds are
 * sorted on opening, and each row carries its index into them, so the vector must keep its order
 * while the list is open. Focus messages turn that index into help text and a price for the status
 * window; decide checks bag room and money, stores the index in g_ShopSelection and opens the
 * count selector. After the bag changes, RefreshShopRows rebuilds the texts by the same index.
 */
#include "dungeon/menu/ShopList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dungeon/menu/CountSelectors.h"
#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/ItemPrices.h"
#include "dungeon/menu/ListRows.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuStatusWindow.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/RowPictures.h"
#include "engine/system/Log.h"
#include "gamedata/BoundedText.h"
#include "gamedata/BtData.h"

std::vector<int32_t> g_ShopItemIds;
int32_t g_ShopSelection = 0;

namespace {

// The tallest the window gets; with 20 ids it shows 14 rows and the rest are reached by scrolling.
constexpr int32_t kShopRows = 14;
constexpr size_t kNameBytes = 18;
// Two narrow blanks before the name hold the row's picture, which the shop
// draws 9 pixels left of the other lists'; with them the row and the title
// need a column more than 18 to show whole.
constexpr const char* kPictureRoom = "  ";
constexpr int32_t kShopColumns = 19;

// An index outside the list gives 0, so callers need no range check of their own.
int32_t IdAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_ShopItemIds.size())
        return 0;
    return g_ShopItemIds[static_cast<size_t>(index)];
}

int32_t PriceOf(int32_t id)
{
    const ITEMINFO* info = g_BtData.FindItemInfo(id);
    return info != nullptr ? info->price : 0;
}

// A fresh piece of the kind, as the shop shows it.
BtItem NewPiece(int32_t id)
{
    // If InitItem fails the id is still set, so the name and description are asked for the right
    // kind.
    BtItem item{};
    if (!item.InitItem(id, 0, 0, 1))
        item.id = id;
    return item;
}

void ShowRow(MenuManager* menu, intptr_t row)
{
    const GuiItem* item = ListRowAt(menu, row);
    if (item == nullptr)
        return;
    // The row of an empty shop has the value -2, which is no index; its help text is blank and -1
    // goes where a price would.
    if (item->value < 0) {
        menu->SetHelpText("");
        UpdateMenuStatusWindow(-1, menu->kind, -1);
        return;
    }
    const int32_t id = IdAt(item->value);
    menu->SetHelpText(NewPiece(id).GetItemDescription(false));
    UpdateMenuStatusWindow(-1, menu->kind, PriceOf(id));
}

// Room is counted as the bag adds: on identified stacks and free entries.
int32_t Decide(MenuManager* menu, intptr_t row)
{
    GuiItem* item = ListRowAt(menu, row);
    if (item == nullptr || (item->flags & kMenuRowRefused) != 0 || item->value < 0)
        return 0;
    const int32_t a = static_cast<int32_t>(row);
    const int32_t id = IdAt(item->value);
    const int32_t price = PriceOf(id);
    const int32_t room = g_BtData.GetToolSpace(id, true);
    menu->HighlightRow(item);
    // Room is tested before money, so with a full bag and too little money the player is told
    // about the bag. Past both tests there is room for at least one piece and money to pay for it.
    if (room <= 0) {
        RefuseBeside(menu, a, "道具袋がいっぱいです。");
        return 0;
    }
    if (g_BtData.money < price) {
        RefuseBeside(menu, a, "お金が足りません。");
        return 0;
    }
    PlayMenuSe("se001");
    // OpenBuyCount is not handed the id, so the choice is stored before it opens; ShopSelectionId
    // turns it back into an id.
    g_ShopSelection = item->value;
    OpenBuyCount(menu, kBesideListColumn, GridRowBeside(menu->GetListWindow(), a), BuyCountLimit(room, price),
                 menu->kind);
    return 0;
}

// The goods by the names their rows show, one line in the log: what the
// shop offered, for a run read back from its log.
void LogGoods()
{
    std::string names;
    for (const int32_t id : g_ShopItemIds) {
        if (!names.empty())
            names += " / ";
        names += NewPiece(id).GetItemDisplayName(false, false, false);
    }
    LogPrintf("ShopList: %s", names.c_str());
}

int32_t ShopCallback(GuiWindow*, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    switch (message) {
    case GUIMSG_DECIDE: return Decide(menu, param);
    case GUIMSG_CANCEL:
        PlayMenuSe("se002");
        if (menu->parent != nullptr)
            menu->parent->Restore();
        delete menu;
        return 1;
    case GUIMSG_FOCUS: ShowRow(menu, param); return 0;
    case GUIMSG_POSTDRAW: DrawRowPictures(*menu, RowPictureStyle::Shop, nullptr, nullptr); return 0;
    // The price and the info window are cleaned up here and not under cancel, so the cleanup is
    // not tied to one way of closing. The info window may be gone already, which
    // CloseMenuInfoWindow tolerates.
    case GUIMSG_DESTROY:
        UpdateMenuStatusWindow(-1, menu->kind, -1);
        CloseMenuInfoWindow();
        return 0;
    default: return 0;
    }
}

} // namespace

int32_t ShopSelectionId()
{
    return IdAt(g_ShopSelection);
}

const char* ShopRowText(int32_t index)
{
    static char buffer[256];
    BoundedText text(buffer, sizeof buffer);
    const int32_t id = IdAt(index);
    const char* name = NewPiece(id).GetItemDisplayName(false, false, false);
    text.Append(kPictureRoom);
    text.Append(name);
    const size_t length = std::strlen(name);
    // Pads the name to 18 bytes, counting a wide blank as two. A name of 11 bytes lacks 7: three
    // wide blanks make 6 and one narrow blank the last. A name of 18 bytes or more gets no
    // padding.
    if (length < kNameBytes) {
        for (size_t i = 0; i < (kNameBytes - length) / 2; ++i)
            text.Append("　");
        if ((kNameBytes - length) % 2 != 0)
            text.Append(" ");
    }
    text.AppendFormat("%8d", PriceOf(id));
    text.Append("　");
    text.AppendFormat("　%2d　", g_BtData.CountToolItem(id, false));
    return text.c_str();
}

// A row of 0 or more puts the cursor and scroll back where they were; -1 leaves the list at its
// start. Returns null, with the menu deleted, when the window cannot be made.
GuiWindow* OpenShopList(MenuManager* parent, int32_t kind, int32_t row, int32_t scroll)
{
    auto* menu = new MenuManager(parent);
    menu->kind = kind;
    const int32_t count = static_cast<int32_t>(std::min<size_t>(g_ShopItemIds.size(), kShopRows));
    GuiWindow* list = menu->OpenWindow(" 　名前　　　　　　　　金額　所持数", 8, 7, kShopColumns, std::max(count, 1),
                                       ShopCallback, menu, 0);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    if (g_ShopItemIds.empty()) {
        list->AddItem({kMenuRowCaption, "品切れ中です", kMenuGrey, nullptr, -2});
        // Icons are looked up by row number, so the caption row takes an empty one.
        menu->AddIcon(nullptr);
    } else {
        // Has to come before the rows are added, because each row stores its index in the sorted
        // order. Equal ids are kept and get a row each.
        std::sort(g_ShopItemIds.begin(), g_ShopItemIds.end());
        for (size_t i = 0; i < g_ShopItemIds.size(); ++i) {
            list->AddItem({0, ShopRowText(static_cast<int32_t>(i)), kMenuWhite, nullptr, static_cast<int32_t>(i)});
            AddItemPicture(menu, g_ShopItemIds[i]);
        }
        menu->CreateHelpBalloon(1, 23, 42, 4);
        LogGoods();
    }
    if (row >= 0) {
        list->m_scroll = scroll;
        list->SetCursor(row);
    }
    OpenMenuInfoWindow(kind);
    list->SetFocus();
    return list;
}

// Expects the rows to match g_ShopItemIds one to one, as OpenShopList made them. With no ids
// nothing is touched and the sold-out caption stays.
void RefreshShopRows(MenuManager* shop)
{
    for (size_t i = 0; i < g_ShopItemIds.size(); ++i)
        shop->SetRowText(static_cast<int32_t>(i), ShopRowText(static_cast<int32_t>(i)));
}
