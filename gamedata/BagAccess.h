// Small pieces shared by the bag, storehouse and equipment operations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gamedata/BtData.h"

// The kind's maximum stack, 0 without a record.
inline int32_t MaxCountOf(int32_t id)
{
    const ITEMINFO* kind = g_BtData.FindItemInfo(id);
    return kind != nullptr ? kind->maxCount : 0;
}

inline int32_t ItemTypeOfKind(int32_t id)
{
    const ITEMINFO* kind = g_BtData.FindItemInfo(id);
    return kind != nullptr ? kind->type : 0;
}

inline BtItem WithoutEquipMarks(BtItem item)
{
    item.flags &= ~kItemEquipMarks;
    return item;
}

inline void RemoveEmptyEntries(std::vector<BtItem>* list)
{
    std::erase_if(*list, [](const BtItem& item) { return item.count == 0; });
}

inline void SortByItemKey(std::vector<BtItem>* list)
{
    std::stable_sort(list->begin(), list->end(),
                     [](const BtItem& a, const BtItem& b) { return ItemSortKey(a) < ItemSortKey(b); });
}

// Fills the list's stacks of the item's kind up to the kind's maximum, in
// list order (unidentified stacks left alone when asked); the pieces left.
int32_t FillStacks(std::vector<BtItem>* list, const BtItem& item, bool skipUnidentified);

// Takes n pieces (n < 0: the whole stack, n above the stack: the stack) out
// of entry index; an entry left below one piece is removed. An index
// outside the list gives an empty item, changes nothing and is logged.
BtItem TakeFromList(std::vector<BtItem>* list, int32_t index, int32_t n, const char* caller);
