/*
 * Small one-row windows for choosing how many to sell, how many steps to refine or how many to
 * buy. The three openers share OpenSelector and one callback template, which differ only in a
 * CountRules pair. Moving through the counts shows the price in the status window; deciding moves
 * the money and goods, then refreshes the list behind. Selling and refining find their item
 * through g_CountItemIndex, buying through the shop's selection.
 */
#include "dungeon/menu/CountSelectors.h"

#include <cstdio>

#include "dungeon/PartyQueries.h"
#include "dungeon/menu/ItemList.h"
#include "dungeon/menu/ItemPrices.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuStatusWindow.h"
#include "dungeon/menu/MenuWindows.h"
#include "dungeon/menu/ShopList.h"
#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"

// The entry being sold or refined. The price functions take only a count, so the index has to
// reach them from here.
int32_t g_CountItemIndex = 0;

namespace {

constexpr int32_t kSelectorWidth = 5;

bool IsCard(int32_t id)
{
    const ITEMINFO* info = g_BtData.FindItemInfo(id);
    return info != nullptr && info->type == ITEMTYPE_CARD;
}

int32_t ShopPrice()
{
    const ITEMINFO* info = g_BtData.FindItemInfo(ShopSelectionId());
    return info != nullptr ? info->price : 0;
}

int32_t RefineCost(int32_t steps)
{
    const BtItem* item = ItemListEntry(kItemListSell, g_CountItemIndex);
    return item != nullptr ? g_BtData.SumRefineValue(item->refine, steps) : 0;
}

// Zero stands for no row, which the callback treats as nothing to price or decide.
int32_t CountOf(GuiWindow* window, intptr_t row)
{
    const GuiItem* item = row >= 0 ? window->GetItem(static_cast<int>(row)) : nullptr;
    return item != nullptr ? item->value : 0;
}

int32_t CloseSelector(MenuManager* menu)
{
    PlayMenuSe("se002");
    if (menu->parent != nullptr)
        menu->parent->Restore();
    delete menu;
    return 1;
}

// The list beside the selector is built again on the party's new state.
void RebuildListAfter(MenuManager* selector)
{
    // The parent is read first, because the selector is gone after the delete.
    MenuManager* list = selector->parent;
    delete selector;
    if (list != nullptr)
        RebuildItemList(list, true);
}

int32_t SellPriceOf(int32_t count)
{
    return SellPrice(g_CountItemIndex, count);
}

bool Sell(MenuManager* selector, int32_t count)
{
    // The price is worked out before the pieces leave the bag, since afterwards the index may name
    // another entry or none.
    AddMoney(SellPrice(g_CountItemIndex, count));
    g_BtData.TakeToolItem(g_CountItemIndex, count);
    RebuildListAfter(selector);
    return true;
}

bool Refine(MenuManager* selector, int32_t steps)
{
    BtItem* item = g_CountItemIndex >= 0 ? g_BtData.GetToolItem(g_CountItemIndex) : nullptr;
    if (item == nullptr)
        return false;
    // The cost depends on the current refine value, so it is paid before that value rises.
    // Negating in 64 bits avoids overflow at the lowest 32-bit value.
    AddMoney(ClampToInt32(-int64_t{RefineCost(steps)}));
    item->refine = ClampToInt32(int64_t{item->refine} + steps);
    RebuildListAfter(selector);
    return true;
}

int32_t PurchasePrice(int32_t count)
{
    // Multiplied in 64 bits, so a large count and price end at the 32-bit limit and do not wrap.
    return ClampToInt32(int64_t{count} * ShopPrice());
}

// Only the pieces the bag took are paid for.
bool Buy(MenuManager* selector, int32_t count)
{
    BtItem item{};
    // Made with one piece just to set up the item; the chosen count is put in below. An id that
    // gives no item ends here, before anything has changed.
    if (!item.InitItem(ShopSelectionId(), 0, 0, 1))
        return false;
    MenuManager* shop = selector->parent;
    if (shop != nullptr)
        shop->Restore();
    item.count = count;
    const int32_t added = g_BtData.AddToolItem(item);
    // Asking for 5 at a price of 100 when the bag takes 3 costs 300.
    AddMoney(ClampToInt32(-int64_t{added} * ShopPrice()));
    if (shop != nullptr)
        RefreshShopRows(shop);
    // The selector's kind is still needed here, so it is deleted last.
    OpenMenuInfoWindow(selector->kind);
    UpdateMenuStatusWindow(-1, selector->kind, -1);
    delete selector;
    return true;
}

// What a count selector shows and does: the price of a count, and acting on
// the chosen one (false when nothing could be done).
struct CountRules {
    int32_t (*price)(int32_t count);
    bool (*decide)(MenuManager* selector, int32_t count);
};
constexpr CountRules kSellRules = {SellPriceOf, Sell};
constexpr CountRules kRefineRules = {RefineCost, Refine};
constexpr CountRules kBuyRules = {PurchasePrice, Buy};

// The rules are a template argument because each window takes a plain function as callback; every
// instance is a separate function with its rules built in.
template <const CountRules& rules>
int32_t CountCallback(GuiWindow* window, int32_t message, intptr_t param, void* userData)
{
    auto* menu = static_cast<MenuManager*>(userData);
    const int32_t count = CountOf(window, param);
    switch (message) {
    case GUIMSG_FOCUS:
        if (count > 0)
            UpdateMenuStatusWindow(-1, menu->kind, rules.price(count));
        return 0;
    case GUIMSG_DECIDE:
        if (count <= 0)
            return 0;
        PlayMenuSe("se001");
        return rules.decide(menu, count) ? 1 : 0;
    case GUIMSG_CANCEL: return CloseSelector(menu);
    default: return 0;
    }
}

GuiWindow* OpenSelector(MenuManager* parent, int32_t column, int32_t row, int32_t kind, int32_t maximum,
                        const char* format, GuiCallback callback)
{
    auto* menu = new MenuManager(parent);
    menu->kind = kind;
    GuiWindow* list = menu->OpenWindow(nullptr, column, row, kSelectorWidth, 1, callback, menu, GUIWND_NOSCROLLBAR);
    if (list == nullptr) {
        delete menu;
        return nullptr;
    }
    // Counts run downwards, so a maximum of 3 gives rows 3, 2, 1. The cursor then goes to the last
    // row, and the one visible line starts at 1 and grows when moving up.
    for (int32_t count = maximum; count >= 1; --count) {
        char text[32];
        std::snprintf(text, sizeof text, format, count);
        list->AddItem({0, text, kMenuWhite, nullptr, count});
    }
    list->SetCursor(list->GetItemCount() - 1);
    list->SetFocus();
    return list;
}

} // namespace

GuiWindow* OpenSellCount(MenuManager* parent, int32_t column, int32_t row, int32_t index, int32_t kind)
{
    const BtItem* item = ItemListEntry(kItemListSell, index);
    if (item == nullptr)
        return nullptr;
    // Set before the selector opens, because its rows are priced through this index as soon as one
    // gets the focus.
    g_CountItemIndex = index;
    return OpenSelector(parent, column, row, kind, SellCountLimit(index), IsCard(item->id) ? "%2d枚売る" : "%2d個売る",
                        CountCallback<kSellRules>);
}

GuiWindow* OpenRefineCount(MenuManager* parent, int32_t column, int32_t row, int32_t index, int32_t kind)
{
    if (ItemListEntry(kItemListRefine, index) == nullptr)
        return nullptr;
    g_CountItemIndex = index;
    return OpenSelector(parent, column, row, kind, RefineCountLimit(index), "%2d鍛える", CountCallback<kRefineRules>);
}

GuiWindow* OpenBuyCount(MenuManager* parent, int32_t column, int32_t row, int32_t maximum, int32_t kind)
{
    // The item comes from the shop's selection, so g_CountItemIndex is left as it is.
    return OpenSelector(parent, column, row, kind, maximum, IsCard(ShopSelectionId()) ? "%2d枚買う" : "%2d個買う",
                        CountCallback<kBuyRules>);
}
