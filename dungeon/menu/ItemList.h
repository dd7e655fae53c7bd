// The item list in its eight kinds: the bag in the dungeon and in town,
// deposit and withdrawal at the storehouse, selling, refining at the smith,
// buying (the shop list) and deliveries. In town a decided row acts on the
// party at once and the list is built again in place.
#pragma once

#include <cstdint>

class MenuManager;
struct BtItem;

// The item flag that lets a piece be sold.
constexpr uint32_t kItemSellable = 0x20;

enum ItemListKind : int32_t {
    kItemListDungeonBag = 0,
    kItemListDeposit = 1,
    kItemListSell = 2,
    kItemListRefine = 3,
    kItemListTownBag = 4,
    kItemListWithdraw = 5,
    kItemListShop = 6,
    kItemListDeliveries = 7,
};

// A list of the kind's entries under parent's menu; row < 0 opens at the
// top, else at that row and scroll offset. Null when it cannot be made.
MenuManager* OpenItemList(MenuManager* parent, int32_t kind, int32_t row, int32_t scroll);
// Deletes the list and opens it again at the same row and scroll offset
// after the party changed: the info window anew and, when asked, the
// player's status recalculated and its window anew.
MenuManager* RebuildItemList(MenuManager* list, bool refreshStatus);
// The entry a list row's value names: storehouse for kind 5, deliveries for
// 7, the bag otherwise; null for a negative value or one past the end.
const BtItem* ItemListEntry(int32_t kind, int32_t value);
