// The tool bag: counting, finding, adding with stacking, taking out,
// throwing, stealing, losing, tidying and shuffling.
#include <numeric>

#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "gamedata/BagAccess.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/Int32Range.h"
#include "script/ScriptConstants.h"

namespace {

// The spear that comes back to the thrower.
constexpr int32_t kReturningSpear = 2270;

// Counts are summed in 64 bits: a save's counts may lie anywhere in int32.
int32_t CountPieces(const std::vector<BtItem>& list, int32_t id, bool skipUnidentified)
{
    int64_t pieces = 0;
    for (const BtItem& item : list) {
        if (item.id == id && !(skipUnidentified && item.IsUnidentified()))
            pieces += item.Pieces();
    }
    return ClampToInt32(pieces);
}

// Adds the gaps left in matching stacks to whole stacks for the free entries. With a maximum of 9,
// a capacity of 20, 18 entries and one matching stack of 4, that is 5 + 2 * 9 = 23.
int32_t Space(const std::vector<BtItem>& list, int32_t capacity, int32_t id, bool skipUnidentified)
{
    const int32_t maxCount = MaxCountOf(id);
    int64_t space = 0;
    if (maxCount > 0) {
        for (const BtItem& item : list) {
            if (item.id == id && !(skipUnidentified && item.IsUnidentified()))
                space += int64_t{maxCount} - item.count;
        }
    }
    // The list can be longer than its capacity, so the difference is taken signed and held at 0;
    // in size_t it would wrap to a huge number.
    const int64_t freeEntries = std::max<int64_t>(0, static_cast<int64_t>(capacity) - static_cast<int64_t>(list.size()));
    // A kind without a maximum counts as one piece for each free entry.
    space += freeEntries * std::max(maxCount, 1);
    return ClampToInt32(space);
}

// How often a bag entry goes into the thief's draw.
int32_t StealWeight(const BtItem& item)
{
    // Weight 0 keeps an entry out of the draw, and protection wins over being stealable.
    if (!item.Has(kItemStealable) || item.Has(kItemProtected))
        return 0;
    // Being equipped matters in two ways below: together with a curse it rules out weapons, armour
    // and ornaments, and without one it doubles an ornament's weight from 10 to 20.
    const bool equipped = item.Has(kItemEquipMarks);
    switch (ItemTypeOfKind(item.id)) {
    case ITEMTYPE_WEAPON: return equipped && item.Has(kItemCursed) ? 0 : 3;
    case ITEMTYPE_ARMOR: return equipped && item.Has(kItemCursed) ? 0 : 6;
    case ITEMTYPE_ORNAMENT:
        if (equipped)
            return item.Has(kItemCursed) ? 0 : 20;
        return 10;
    case ITEMTYPE_FOOD: return 20;
    case ITEMTYPE_DRINK: return 10;
    case ITEMTYPE_CARD: return 1;
    default: return 0;
    }
}

} // namespace

// Tops up existing stacks in list order and returns what did not fit; it adds no entry and leaves
// item unchanged. With a maximum of 9, stacks of 7 and 4 and 10 pieces to place, 2 and 5 go in and
// 3 come back.
int32_t FillStacks(std::vector<BtItem>* list, const BtItem& item, bool skipUnidentified)
{
    const int32_t maxCount = MaxCountOf(item.id);
    int32_t remaining = item.count;
    for (BtItem& entry : *list) {
        if (remaining <= 0)
            break;
        if (entry.id != item.id || (skipUnidentified && entry.IsUnidentified()) || entry.count >= maxCount)
            continue;
        // The gap is worked out in 64 bits because a very negative count would overflow int32.
        const int32_t moved = ClampToInt32(std::min<int64_t>(remaining, int64_t{maxCount} - entry.count));
        entry.count += moved;
        remaining -= moved;
    }
    return remaining;
}

// Splits n pieces off an entry; a negative n takes the entry's whole count. From a stack of 5, n =
// 2 returns 2 and leaves 3, while n = -1 returns 5 and erases the entry, which moves later indices
// down by one. A bad index is logged and gives a default BtItem.
BtItem TakeFromList(std::vector<BtItem>* list, int32_t index, int32_t n, const char* caller)
{
    if (index < 0 || static_cast<size_t>(index) >= list->size()) {
        LogPrintf("%s: entry %d is outside the list of %zu entries.", caller, index, list->size());
        return BtItem{};
    }
    BtItem& entry = (*list)[static_cast<size_t>(index)];
    BtItem taken = entry;
    if (n < 0 || n > entry.Pieces()) {
        // Never more pieces than the stack holds.
        n = n < 0 ? entry.count : entry.Pieces();
        entry.count = 0;
    } else {
        entry.count -= n;
    }
    taken.count = n;
    // The erase ends the life of the entry reference, so the result has to be a copy made
    // beforehand.
    if (entry.count < 1)
        list->erase(list->begin() + index);
    return taken;
}

int32_t CBtData::CountToolItem(int32_t id, bool skipUnidentified) const
{
    return CountPieces(tools, id, skipUnidentified);
}

int32_t CBtData::CountStoreItem(int32_t id, bool skipUnidentified) const
{
    return CountPieces(store, id, skipUnidentified);
}

int32_t CBtData::GetToolSpace(int32_t id, bool skipUnidentified) const
{
    return Space(tools, maxTool, id, skipUnidentified);
}

// Unlike the bag's version, this offers no choice: unidentified stacks count as room too.
int32_t CBtData::GetStoreSpace(int32_t id) const { return Space(store, maxStore, id, false); }

int32_t CBtData::FindTool(int32_t id, bool skipUnidentified, bool restricted) const
{
    for (size_t i = 0; i < tools.size(); ++i) {
        const BtItem& item = tools[i];
        if (item.id != id || (skipUnidentified && item.IsUnidentified()))
            continue;
        // A restricted search passes over equipped entries even when they carry the pick flag.
        if (restricted && (!item.Has(kItemRestrictedPick) || item.Has(kItemEquipMarks)))
            continue;
        return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CBtData::FindUnequippedTool(int32_t id, bool skipUnidentified) const
{
    for (size_t i = 0; i < tools.size(); ++i) {
        const BtItem& item = tools[i];
        if (item.id == id && !(skipUnidentified && item.IsUnidentified()) && !item.Has(kItemEquipMarks))
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool CBtData::HasStealableTool() const
{
    return std::any_of(tools.begin(), tools.end(), [](const BtItem& item) {
        return item.Has(kItemStealable) && !item.Has(kItemProtected) &&
               !(item.Has(kItemEquipMarks) && item.Has(kItemCursed));
    });
}

// Returns the number of pieces placed, which falls short of item.count when the bag fills up, so
// the caller still holds the rest. With a maximum of 9, a stack of 7, one free entry and 25
// pieces, 2 + 9 = 11 are placed.
int32_t CBtData::AddToolItem(const BtItem& item)
{
    const int32_t maxCount = MaxCountOf(item.id);
    int32_t remaining = FillStacks(&tools, item, true);
    while (remaining > 0 && !IsToolFull()) {
        // A kind without a record has no maximum: one entry takes it all.
        const int32_t pieces = maxCount > 0 ? std::min(remaining, maxCount) : remaining;
        BtItem entry = item;
        entry.count = pieces;
        tools.push_back(entry);
        remaining -= pieces;
    }
    return item.count - std::max(remaining, 0);
}

BtItem CBtData::TakeToolItem(int32_t index, int32_t n)
{
    return WithoutEquipMarks(TakeFromList(&tools, index, n, "TakeToolItem"));
}

// Takes out the whole entry whatever its count, where TakeToolItem can split a stack.
BtItem CBtData::RemoveTool(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= tools.size()) {
        LogPrintf("RemoveTool: entry %d is outside the bag of %zu entries.", index, tools.size());
        return BtItem{};
    }
    const BtItem removed = tools[static_cast<size_t>(index)];
    tools.erase(tools.begin() + index);
    return WithoutEquipMarks(removed);
}

BtItem CBtData::ExchangeTool(int32_t index, const BtItem& item)
{
    if (index < 0 || static_cast<size_t>(index) >= tools.size()) {
        LogPrintf("ExchangeTool: entry %d is outside the bag of %zu entries.", index, tools.size());
        return BtItem{};
    }
    const BtItem previous = tools[static_cast<size_t>(index)];
    // The new item goes in as given, at the same index, so no other entry moves.
    tools[static_cast<size_t>(index)] = item;
    return WithoutEquipMarks(previous);
}

BtItem CBtData::ThrowTool(int32_t index, bool identify)
{
    // Identification comes before the entry is looked up and copied, so the thrown piece reflects
    // any change it makes to the entry.
    if (identify)
        IdentifyItem(index);
    BtItem* source = GetToolItem(index);
    if (source == nullptr)
        return BtItem{};
    // The returning spear is not deducted: its entry stays in the bag while a copy is thrown.
    if (source->id != kReturningSpear)
        --source->count;
    // Copied before the empty entries go, since that can erase or move what source points to. The
    // count is then set to 1, as the deduction may have left 0.
    BtItem thrown = WithoutEquipMarks(*source);
    thrown.count = 1;
    RemoveEmptyEntries(&tools);
    return thrown;
}

bool CBtData::StealTool(BtItem* out)
{
    std::vector<int32_t> weights(tools.size());
    std::transform(tools.begin(), tools.end(), weights.begin(), StealWeight);
    const int64_t total = std::accumulate(weights.begin(), weights.end(), int64_t{0});
    // Leaves out untouched, and keeps the modulo below from dividing by zero.
    if (total == 0)
        return false;
    // The same pick as a list holding each index as often as its weight.
    int64_t pick = g_Random.Next() % total;
    size_t index = 0;
    // With weights 3, 0 and 20 the total is 23; a pick of 5 drops to 2 at the first entry, passes
    // the second unchanged and stops at the third, because 2 < 20.
    while (pick >= weights[index]) {
        pick -= weights[index];
        ++index;
    }
    *out = WithoutEquipMarks(tools[index]);
    // The whole stack goes to the thief, not a single piece.
    tools.erase(tools.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// Merges identified stacks of one kind into the earliest ones, then sorts. With a maximum of 9,
// stacks of 4, 7 and 3 become 9, 2 and 3, then 9, 5 and 0, and the empty one is dropped.
void CBtData::SortTools()
{
    if (tools.size() < 2)
        return;
    for (size_t i = 0; i < tools.size(); ++i) {
        BtItem& into = tools[i];
        if (into.IsUnidentified())
            continue;
        const int32_t maxCount = MaxCountOf(into.id);
        for (size_t k = i + 1; k < tools.size() && into.count < maxCount; ++k) {
            BtItem& from = tools[k];
            if (from.id != into.id || from.IsUnidentified() || from.count == 0)
                continue;
            // In 64 bits: counts from a save may lie anywhere in int32.
            const int64_t moved = std::min<int64_t>(int64_t{maxCount} - into.count, from.count);
            into.count = ClampToInt32(into.count + moved);
            from.count = ClampToInt32(from.count - moved);
        }
    }
    // Emptied entries stay in place until both loops are done, so the indices i and k remain
    // valid.
    RemoveEmptyEntries(&tools);
    SortByItemKey(&tools);
}

void CBtData::ShuffleTools()
{
    std::vector<BtItem> shuffled;
    shuffled.reserve(tools.size());
    // Each draw moves one entry across, so nothing is lost or doubled, and the loop condition
    // keeps the modulo from being zero.
    while (!tools.empty()) {
        const size_t pick = g_Random.Next() % tools.size();
        shuffled.push_back(tools[pick]);
        tools.erase(tools.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    tools = std::move(shuffled);
}

void CBtData::LoseItems(bool includeEquipped)
{
    DungeonServices& dungeon = GetDungeonServices();
    // The unit's status is fetched into player before anything is lost and written back at the
    // end, both only if there is a unit.
    const bool hasUnit = dungeon.GetPlayerUnitStatus(&player);
    if (hasUnit)
        RecalcPlayerStatus(player.race);
    for (BtItem& item : tools) {
        if (!item.Has(kItemLosable) || item.Has(kItemProtected))
            continue;
        if (!includeEquipped && item.Has(kItemEquipMarks))
            continue;
        // Only marked here, because erasing inside the range loop would invalidate its iterators.
        item.count = 0;
    }
    RemoveEmptyEntries(&tools);
    // Recalculated after the removal, since equipped items may be among those lost; this must come
    // before the status is handed back to the unit.
    RecalcPlayerStatus(player.race);
    if (hasUnit)
        dungeon.SetPlayerUnitStatus(player);
}
