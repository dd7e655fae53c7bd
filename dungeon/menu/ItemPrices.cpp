/*
 * Works out sale prices from the item and refine tables, and the largest counts that may be sold,
 * refined or bought with the stack, room and money at hand.
 */
#include "dungeon/menu/ItemPrices.h"

#include <algorithm>

#include "gamedata/BtData.h"
#include "gamedata/Int32Range.h"

namespace {

constexpr int32_t kRefineSearchSteps = 199;

const BtItem* BagEntry(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_BtData.tools.size())
        return nullptr;
    return &g_BtData.tools[static_cast<size_t>(index)];
}

// One piece's price, in 64 bits: prices and refine costs come from tables.
int64_t UnitSellPrice(const BtItem& item)
{
    const ITEMINFO* kind = g_BtData.FindItemInfo(item.id);
    if (kind == nullptr)
        return 0;
    int64_t price = kind->price;
    // A kind without refine levels fetches half its price rounded up, 101 giving 51; a refinable
    // one a fifth, with the cost of its last step added first: 1000 and 203 give 241.
    if (kind->refine == 0)
        return (price + 1) / 2;
    if (item.refine > 0)
        price += g_BtData.GetRefineValue(item.refine - 1);
    return (price + 4) / 5;
}

} // namespace

int32_t SellPrice(int32_t index, int32_t count)
{
    const BtItem* item = BagEntry(index);
    return item != nullptr ? ClampToInt32(int64_t{count} * UnitSellPrice(*item)) : 0;
}

int32_t SellCountLimit(int32_t index)
{
    const BtItem* item = BagEntry(index);
    if (item == nullptr)
        return 0;
    const int64_t unit = UnitSellPrice(*item);
    const int64_t headroom = int64_t{kMoneyCap} - g_BtData.money;
    // A worthless piece adds no money, so the whole stack may go; this also keeps zero out of the
    // division.
    if (unit <= 0)
        return item->Pieces();
    return static_cast<int32_t>(std::clamp<int64_t>(headroom / unit, 0, item->Pieces()));
}

int32_t RefineCountLimit(int32_t index)
{
    const BtItem* item = BagEntry(index);
    const ITEMINFO* kind = item != nullptr ? g_BtData.FindItemInfo(item->id) : nullptr;
    if (kind == nullptr)
        return 0;
    int32_t steps = 0;
    for (int32_t k = 1;; ++k) {
        if (k > kRefineSearchSteps)
            return 0;
        // Money of 300 against steps of 100, 150 and 200 stops at the third, giving 2.
        if (int64_t{item->refine} + k > kind->refine || g_BtData.SumRefineValue(item->refine, k) > g_BtData.money)
            return steps;
        steps = k;
    }
}

int32_t BuyCountLimit(int32_t room, int32_t price)
{
    // A negative room counts as 0, which also keeps the clamp's bounds in order below.
    if (price <= 0)
        return std::max(room, 0);
    return std::clamp(g_BtData.money / price, 0, std::max(room, 0));
}
