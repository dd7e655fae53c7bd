// The storehouse, the delivery list, and moving the bag into the storehouse.
#include "gamedata/BagAccess.h"

// Keeps the storehouse sorted by item key after every insertion and lets items be taken out of it
// and out of the gift list by index. Moving the tools over goes stack by stack through
// AddStoreItem, which tops up existing stacks before opening new entries, and either empties the
// bag or puts both lists back.
BtItem CBtData::TakeStoreItem(int32_t index, int32_t n) { return TakeFromList(&store, index, n, "TakeStoreItem"); }

BtItem CBtData::TakeGiftItem(int32_t index, int32_t n) { return TakeFromList(&gifts, index, n, "TakeGiftItem"); }

void CBtData::PushStoreItem(const BtItem& item)
{
    if (IsStoreFull())
        return;
    store.push_back(item);
    SortByItemKey(&store);
}

// Stacks fill whether identified or not: the storehouse knows its goods.
void CBtData::AddStoreItem(const BtItem& item)
{
    const int32_t maxCount = MaxCountOf(item.id);
    int32_t remaining = FillStacks(&store, item, false);
    while (remaining > 0 && !IsStoreFull()) {
        BtItem entry = item;
        // With a maximum of 10, a remainder of 25 becomes entries of 10, 10 and 5; a maximum of 0
        // or less puts it all in one entry.
        entry.count = maxCount > 0 ? std::min(remaining, maxCount) : remaining;
        remaining -= entry.count;
        PushStoreItem(entry);
    }
    SortByItemKey(&store);
}

bool CBtData::MoveToolsToStore()
{
    if (tools.empty())
        return true;
    const std::vector<BtItem> bagBefore = tools;
    const std::vector<BtItem> storeBefore = store;
    while (!tools.empty()) {
        const int32_t space = GetStoreSpace(tools[0].id);
        // Checked before the take, so no stack is split between bag and storehouse.
        if (space == 0 || space < tools[0].count)
            break;
        AddStoreItem(TakeToolItem(0, -1));
    }
    if (tools.empty())
        return true;
    tools = bagBefore;
    store = storeBefore;
    return false;
}
