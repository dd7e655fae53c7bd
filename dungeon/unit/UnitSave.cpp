/*
 * Writes the floor's units as a block of fixed-size records and rebuilds the units from such a
 * block. Parsing checks the header and size, converts older records to the current layout and
 * touches no unit; committing then deletes the current units and creates new ones. LoadUnits runs
 * both steps in a row, while the pending functions keep a parsed block in g_pending until it is
 * committed or discarded. The version travels with the records, because committing still has to
 * complete the items of older ones.
 */
#include "dungeon/unit/UnitSave.h"

#include <algorithm>
#include <cstring>

#include "engine/system/Log.h"
#include "gamedata/BtData.h"
#include "gamedata/IdRanges.h"

namespace {

constexpr int32_t kFirstUnitVersion = 1;
constexpr int32_t kShortItemVersion = 2; // last version with the 24-byte item
constexpr int32_t kCostlySlotItem = 1260; // its kind gives slots 2-3 only
constexpr double kFirstSlotValue = 0.3;
constexpr uint32_t kKindItemBits = kItemRustproof | kItemRareCritical;

// Moves the position only on success. The copy goes through memcpy because the block gives no
// alignment guarantee.
bool ReadInt(const BYTE*& at, const BYTE* end, int32_t* value)
{
    if (end - at < static_cast<ptrdiff_t>(sizeof *value))
        return false;
    std::memcpy(value, at, sizeof *value);
    at += sizeof *value;
    return true;
}

// Versions 1 and 2 stored id, flags, count, refine and the trailing value
// of the item; the rest of the item starts empty.
UnitSaveRecord WidenRecord(const BYTE* at)
{
    UnitSaveRecord record{};
    const size_t head = offsetof(UnitSaveRecord, item);
    // Everything before the item has the same layout in all versions, so it is copied as one
    // piece.
    std::memcpy(static_cast<void*>(&record), at, head);
    UnitSaveItemV1 item;
    std::memcpy(&item, at + head, sizeof item);
    record.item.id = item.id;
    record.item.flags = static_cast<uint32_t>(item.flags);
    record.item.count = item.count;
    record.item.refine = item.refine;
    record.item.extra = item.extra;
    // From the state to the end the layouts agree again. Only the source offset differs: the old
    // item takes 24 bytes, the current one 48 more (376 - 328).
    const size_t tail = sizeof(UnitSaveRecord) - offsetof(UnitSaveRecord, state);
    std::memcpy(reinterpret_cast<BYTE*>(&record) + offsetof(UnitSaveRecord, state), at + head + sizeof item, tail);
    return record;
}

// Old records had no attribute slots: the first one holding a code gets
// its value and the kind's own slots are copied in.
void FillOldItemSlots(BtItem& item, const ITEMINFO& kind)
{
    if (item.attrs[0].code != 0)
        item.attrs[0].value = kFirstSlotValue;
    // Slot 0 is never taken from the kind; the copy starts at slot 1, or at slot 2 for the one
    // special item.
    const int first = item.id == kCostlySlotItem ? 2 : 1;
    for (int i = first; i < 4; ++i)
        item.attrs[i] = kind.attrs[i];
}

} // namespace

bool SaveUnits(SaveData* save)
{
    const int32_t head[2] = {kUnitBlockVersion, static_cast<int32_t>(g_UnitList.size())};
    AppendSaveData(save, head, sizeof head);
    for (const CBtUnit* base : g_UnitList) {
        const auto* unit = static_cast<const CBattleUnit*>(base);
        UnitSaveRecord record{};
        record.id = unit->definitionId;
        record.status = unit->status;
        record.item = unit->item;
        record.state = unit->state;
        record.key = unit->key;
        record.cellX = unit->cellX;
        record.cellY = unit->cellY;
        record.direction = unit->GetDir();
        AppendSaveData(save, &record, sizeof record);
    }
    return true;
}

const BYTE* ParseUnitBlock(const BYTE* at, const BYTE* end, int32_t* version, std::vector<UnitSaveRecord>* out)
{
    // Cleared before the first check, so a refused header leaves no records of an earlier parse
    // behind.
    out->clear();
    int32_t count = 0;
    if (at == nullptr || end < at || !ReadInt(at, end, version) || !ReadInt(at, end, &count)) {
        LogPrintf("LoadUnits: the unit block is truncated.");
        return nullptr;
    }
    if (*version < kFirstUnitVersion || *version > kUnitBlockVersion) {
        LogPrintf("LoadUnits: unit block version %d is not known.", *version);
        return nullptr;
    }
    // The stride through the block: 328 bytes for versions 1 and 2, 376 for version 3.
    const size_t recordSize = *version <= kShortItemVersion ? kUnitRecordSizeV1 : sizeof(UnitSaveRecord);
    const size_t left = static_cast<size_t>(end - at);
    // Dividing the bytes left avoids a product that could overflow. With 1000 bytes left in
    // version 3, 1000 / 376 allows 2 records, so a count of 3 is refused.
    if (count < 0 || static_cast<size_t>(count) > left / recordSize) {
        LogPrintf("LoadUnits: %d units do not fit in the %zu bytes left.", count, left);
        return nullptr;
    }
    out->reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i, at += recordSize) {
        UnitSaveRecord record;
        if (*version <= kShortItemVersion)
            record = WidenRecord(at);
        else
            std::memcpy(static_cast<void*>(&record), at, sizeof record);
        // The loop header still advances past a record that is left out, so the next one is read
        // from its proper place.
        if (g_BtData.FindUnitInfo(record.id) == nullptr) {
            LogPrintf("LoadUnits: unit %d has no UNITINFO and is left out.", record.id);
            continue;
        }
        out->push_back(record);
    }
    return at;
}

void CommitUnits(const std::vector<UnitSaveRecord>& records, int32_t version, bool animate)
{
    DeleteAllUnits();
    // Stays off for the whole rebuild and is turned on again after the loop; an early return in
    // between would leave it off.
    SetModelLoading(false);
    for (const UnitSaveRecord& record : records) {
        CBattleUnit* unit = CreateBattleUnit(record.id);
        unit->status = record.status;
        unit->item = record.item;
        unit->state = record.state;
        unit->key = record.key;
        if (const ITEMINFO* kind = g_BtData.FindItemInfo(unit->item.id)) {
            if (version <= kShortItemVersion)
                FillOldItemSlots(unit->item, *kind);
            // Added for every version, after any slot filling. Flags already saved with the item
            // stay set.
            unit->item.flags |= kind->flags & kKindItemBits;
        }
        unit->SetCell(record.cellX, record.cellY);
        unit->SetDir(record.direction);
        if (animate)
            unit->SetActionAnime(nullptr, 0.0, 0.0, -1);
        // Three cases: anything but a trap is shown, a trap is shown once its saved state says
        // revealed, and other traps start hidden.
        if (!unit->IsTrap())
            unit->SetVisible(true, true);
        else if ((unit->state.flags & kStateRevealed) != 0)
            unit->SetVisible(true, false);
        else
            unit->SetVisible(false, true);
        // Should a block hold several party units, the last one becomes both the player and the
        // camera target.
        if (IsPlayerRaceId(record.id)) {
            g_PlayerUnit = unit;
            g_CameraTargetUnit = unit;
        }
    }
    SetModelLoading(true);
}

const BYTE* LoadUnits(const BYTE* at, const BYTE* end, bool animate)
{
    int32_t version = 0;
    std::vector<UnitSaveRecord> records;
    const BYTE* after = ParseUnitBlock(at, end, &version, &records);
    if (after != nullptr)
        CommitUnits(records, version, animate);
    return after;
}

namespace {

// The flag tells an accepted block without units from no block at all; both have an empty record
// list.
struct PendingUnits {
    bool parsed = false;
    int32_t version = 0;
    std::vector<UnitSaveRecord> records;
};

PendingUnits g_pending;

} // namespace

const BYTE* ParsePendingUnits(const BYTE* at, const BYTE* end)
{
    // Drops an earlier block first, so that a refused one cannot leave the old records to be
    // committed.
    DiscardPendingUnits();
    const BYTE* after = ParseUnitBlock(at, end, &g_pending.version, &g_pending.records);
    // A saved floor without its player could be neither played nor left.
    const bool hasPlayer = std::any_of(g_pending.records.begin(), g_pending.records.end(),
                                       [](const UnitSaveRecord& record) { return IsPlayerRaceId(record.id); });
    // A block that yields no records passes this test; only a non-empty one needs a player.
    if (after != nullptr && !g_pending.records.empty() && !hasPlayer) {
        LogPrintf("LoadUnits: none of the %zu units is the player.", g_pending.records.size());
        after = nullptr;
    }
    g_pending.parsed = after != nullptr;
    if (!g_pending.parsed)
        g_pending.records.clear();
    return after;
}

void CommitPendingUnits()
{
    // Without the flag, a commit with nothing pending would delete every unit on the floor.
    // Discarding afterwards makes a repeated commit do nothing.
    if (g_pending.parsed)
        CommitUnits(g_pending.records, g_pending.version, false);
    DiscardPendingUnits();
}

void DiscardPendingUnits()
{
    g_pending.parsed = false;
    g_pending.records.clear();
}
