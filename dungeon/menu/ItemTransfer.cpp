#include "dungeon/menu/ItemTransfer.h"

#include <algorithm>
#include <vector>

#include "gamedata/BtData.h"

namespace {

std::vector<BtItem>& SourceList(ItemTransfer transfer)
{
    switch (transfer) {
    case ItemTransfer::Deposit: return g_BtData.tools;
    case ItemTransfer::Withdraw: return g_BtData.store;
    case ItemTransfer::Deliver: return g_BtData.gifts;
    }
    return g_BtData.tools;
}

BtItem Take(ItemTransfer transfer, int32_t index, int32_t n)
{
    switch (transfer) {
    case ItemTransfer::Deposit: return g_BtData.TakeToolItem(index, n);
    case ItemTransfer::Withdraw: return g_BtData.TakeStoreItem(index, n);
    case ItemTransfer::Deliver: return g_BtData.TakeGiftItem(index, n);
    }
    return BtItem{};
}

// The pieces the storehouse took.
int32_t AddToStore(const BtItem& item)
{
    const int32_t before = g_BtData.CountStoreItem(item.id, false);
    g_BtData.AddStoreItem(item);
    return g_BtData.CountStoreItem(item.id, false) - before;
}

} // namespace

const BtItem* TransferSource(ItemTransfer transfer, int32_t index)
{
    const std::vector<BtItem>& list = SourceList(transfer);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<size_t>(index)];
}

// The bag fills identified stacks only, so only those count as room there.
int32_t TransferRoom(ItemTransfer transfer, int32_t index)
{
    const BtItem* item = TransferSource(transfer, index);
    if (item == nullptr)
        return 0;
    return transfer == ItemTransfer::Deposit ? g_BtData.GetStoreSpace(item->id) : g_BtData.GetToolSpace(item->id, true);
}

int32_t TransferItem(ItemTransfer transfer, int32_t index, int32_t amount)
{
    const BtItem* source = TransferSource(transfer, index);
    if (source == nullptr || amount <= 0)
        return 0;
    BtItem moving = *source;
    moving.flags &= ~kItemEquipMarks;
    moving.count = std::min(amount, source->Pieces());
    const int32_t added = transfer == ItemTransfer::Deposit ? AddToStore(moving) : g_BtData.AddToolItem(moving);
    if (added > 0)
        Take(transfer, index, added);
    return added;
}
