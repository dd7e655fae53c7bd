// Reading the party block. Every count and record is checked against the
// end of the data; a block that fails anywhere gives null and leaves the
// running game as it was.
#include <cstdio>
#include <cstring>

#include "engine/system/Log.h"
#include "gamedata/DungeonServices.h"
#include "gamedata/PartyBlock.h"

namespace {

constexpr size_t kOldItemSize = 24;
// A delivery or lost-tool count from here on is a damaged one.
constexpr int32_t kListCountLimit = 100;

// A cursor over the bytes from m_at up to m_end. m_at must not pass m_end, as Left casts the
// difference to unsigned; a read that fails leaves the cursor where it was.
class BlockReader {
public:
    BlockReader(const BYTE* at, const BYTE* end) : m_at(at), m_end(end) {}

    const BYTE* at() const { return m_at; }
    const BYTE* end() const { return m_end; }
    size_t Left() const { return static_cast<size_t>(m_end - m_at); }

    bool Bytes(void* out, size_t n, const char* field)
    {
        if (Left() < n)
            return Fail(field);
        if (n == 0) // an empty list has no storage to copy into
            return true;
        // Copying bytes works at any position, so fields in the block need not be aligned.
        std::memcpy(out, m_at, n);
        m_at += n;
        return true;
    }
    bool Int(int32_t* out, const char* field) { return Bytes(out, sizeof *out, field); }

    // A count of records of `size` bytes that the data holds.
    bool Count(int32_t* out, size_t size, const char* field)
    {
        if (!Int(out, field))
            return false;
        if (*out < 0) {
            LogPrintf("LoadParty: the %s count %d is negative.", field, *out);
            return false;
        }
        // The product is taken in 64 bits so that a large count cannot wrap, and it is checked
        // before a caller sizes a vector by it: 1000 records of 24 bytes need 24000 bytes left.
        if (static_cast<uint64_t>(*out) * size > Left())
            return Fail(field);
        return true;
    }

    // The count must already be checked against negative values and the data length, since the
    // resize comes before the read.
    bool Items(int32_t count, std::vector<BtItem>* out, const char* field)
    {
        out->resize(static_cast<size_t>(count));
        return Bytes(out->data(), out->size() * sizeof(BtItem), field);
    }

    // Unchecked: the caller must know that n bytes are left.
    void Skip(size_t n) { m_at += n; }

    // Moves on to where an embedded reader stopped; null or a position
    // outside the data is a refused block.
    bool MoveTo(const BYTE* next, const char* block)
    {
        if (next == nullptr || next < m_at || next > m_end) {
            LogPrintf("LoadParty: the %s block was refused.", block);
            return false;
        }
        m_at = next;
        return true;
    }

private:
    bool Fail(const char* field)
    {
        LogPrintf("LoadParty: the party block ends inside the %s.", field);
        return false;
    }

    const BYTE* m_at;
    const BYTE* m_end;
};

bool ReadOldItems(BlockReader* in, int32_t count, std::vector<BtItem>* out)
{
    // The old record holds no attributes, so these start from BtItem{}; NormalizeAll later fills
    // slots from the kind.
    out->assign(static_cast<size_t>(count), BtItem{});
    for (BtItem& item : *out) {
        BYTE record[kOldItemSize];
        if (!in->Bytes(record, sizeof record, "bag"))
            return false;
        // Relies on these fields lying at the start of BtItem in this order.
        std::memcpy(&item, record, 16); // id, flags, count, refine
        std::memcpy(&item.extra, record + 16, sizeof item.extra);
    }
    return true;
}

// The first saves named some kinds by ids that were merged later.
void UpdateFirstVersionItem(BtItem* item)
{
    // Each test sees the id left by the one before, so 1000 passes through 1010 and 1020 and ends
    // at 1030. With else-if it would stop at 1010.
    if (item->id == 1000)
        item->id = 1010;
    if (item->id == 1010)
        item->id = 1020;
    if (item->id == 1020)
        item->id = 1030;
    if (item->id == 1022)
        item->id = 1030;
    item->flags |= kItemRareCritical;
    if (item->id == 3000)
        item->id = 3010;
    if (item->id == 3001)
        item->id = 3030;
}

// Needs the item tables loaded: Normalize leaves an item alone when its kind is not found.
void NormalizeAll(std::vector<BtItem>* items)
{
    for (BtItem& item : *items)
        item.Normalize();
}

// A delivery or lost-tool list. A count of 100 or more is damage: the list
// stays empty and its records, which the data must hold, are skipped;
// `oversized` tells.
bool ReadItemList(BlockReader* in, std::vector<BtItem>* out, const char* name, PartyBlock* block, bool* oversized)
{
    int32_t count = 0;
    if (!in->Int(&count, name))
        return false;
    if (count < 0) {
        LogPrintf("LoadParty: the %s count %d is negative.", name, count);
        return false;
    }
    // Checked before the size limit, so that Skip below stays inside the data for an oversized
    // list too.
    if (static_cast<uint64_t>(count) * sizeof(BtItem) > in->Left()) {
        LogPrintf("LoadParty: the party block ends inside the %s.", name);
        return false;
    }
    char line[96];
    *oversized = count >= kListCountLimit;
    if (*oversized) {
        std::snprintf(line, sizeof line, "%s load size error. %d", name, count);
        block->damage.push_back(line);
        in->Skip(static_cast<size_t>(count) * sizeof(BtItem));
        return true;
    }
    if (!in->Items(count, out, name))
        return false;
    NormalizeAll(out);
    // Records with id 0 are dropped and reported, but the load goes on: five gift records, two of
    // them with id 0, leave three and the line "Gifts load data error. 2 delete".
    const size_t removed = std::erase_if(*out, [](const BtItem& item) { return item.id == 0; });
    if (removed > 0) {
        std::snprintf(line, sizeof line, "%s load data error. %zu delete", name, removed);
        block->damage.push_back(line);
    }
    return true;
}

// The order of the reads is the file format. Version 1 ends after the turn step; 2 adds the floor
// map, units, money and storehouse, 3 the full BtItem records in the bag, 4 the scene, 5 the
// shortcuts, 6 the lists and the rescue id, 7 the total turns.
bool ParseBody(BlockReader* in, PartyBlock* b)
{
    if (!in->Int(&b->version, "version"))
        return false;
    const int32_t v = b->version;
    if (v < 1 || v > kPartyBlockVersion) {
        LogPrintf("LoadParty: version %d of the party block is not one of 1 to %d.", v, kPartyBlockVersion);
        return false;
    }
    int32_t head[9];
    if (!in->Bytes(head, sizeof head, "run state"))
        return false;
    b->floor = head[0];
    b->stage = head[1];
    b->stageType = head[2];
    b->stageParams[0] = head[3];
    b->stageParams[1] = head[4];
    b->playerNum = head[5];
    b->highestLevel = head[6];
    b->maxSpirit = head[7];
    b->maxTool = head[8];

    int32_t bagCount = 0;
    if (!in->Count(&bagCount, v > 2 ? sizeof(BtItem) : kOldItemSize, "bag"))
        return false;
    if (!(v > 2 ? in->Items(bagCount, &b->tools, "bag") : ReadOldItems(in, bagCount, &b->tools)))
        return false;
    // Must run before NormalizeAll, which looks up the kind by the updated id.
    if (v < 2) {
        for (BtItem& item : b->tools)
            UpdateFirstVersionItem(&item);
    }
    NormalizeAll(&b->tools);
    // The status is copied as it lies in memory, so a change to the layout of that struct changes
    // the save format.
    if (!in->Bytes(&b->player, sizeof b->player, "player status") || !in->Int(&b->turnStep, "turn step"))
        return false;
    if (v == 1)
        return true;

    DungeonServices& dungeon = GetDungeonServices();
    int32_t flag = 0;
    if (!in->Int(&flag, "floor-map flag"))
        return false;
    // Only 1 announces a block; with any other value the next field follows directly.
    b->floorMap = flag == 1;
    if (b->floorMap && !in->MoveTo(dungeon.LoadFloorMap(in->at(), in->end()), "floor-map"))
        return false;
    if (!in->Int(&flag, "units flag"))
        return false;
    b->units = flag == 1;
    if (b->units && !in->MoveTo(dungeon.LoadUnits(in->at(), in->end()), "units"))
        return false;
    int32_t storeCount = 0;
    // The || chain keeps the reads in file order and stops at the first failure.
    if (!in->Int(&b->money, "money") || !in->Int(&b->maxStore, "max store") ||
        !in->Count(&storeCount, sizeof(BtItem), "storehouse") || !in->Items(storeCount, &b->store, "storehouse"))
        return false;
    NormalizeAll(&b->store);
    if (v >= 4) {
        if (!in->Int(&flag, "scene flag"))
            return false;
        b->scene = flag == 1;
        if (b->scene && !in->MoveTo(dungeon.LoadBattleScene(in->at(), in->end()), "scene"))
            return false;
    }
    if (v >= 5 && !in->Bytes(b->shortcuts, sizeof b->shortcuts, "shortcuts"))
        return false;
    if (v >= 6) {
        int32_t unknownCount = 0;
        // Each list overwrites it, so after both reads it speaks of LostTools alone. An oversized
        // LostTools list is empty too, but then the rescue id is kept.
        bool oversized = false;
        if (!in->Count(&unknownCount, sizeof(int32_t), "unidentified ids"))
            return false;
        b->unidentifiedIds.resize(static_cast<size_t>(unknownCount));
        if (!in->Bytes(b->unidentifiedIds.data(), b->unidentifiedIds.size() * sizeof(int32_t), "unidentified ids") ||
            !ReadItemList(in, &b->gifts, "Gifts", b, &oversized) || !in->Int(&b->rescueId, "rescue id") ||
            !ReadItemList(in, &b->lostTools, "LostTools", b, &oversized))
            return false;
        // No lost tools: no rescue to wait for.
        if (!oversized && b->lostTools.empty())
            b->rescueId = 0;
    }
    return v < 7 || in->Int(&b->totalTurns, "total turns");
}

} // namespace

const BYTE* ParsePartyBlock(const BYTE* block, size_t size, PartyBlock* out)
{
    DungeonServices& dungeon = GetDungeonServices();
    // Drops whatever an earlier parse may have left pending.
    dungeon.DiscardPendingBlocks();
    *out = PartyBlock{};
    BlockReader in(block, block + size);
    if (!ParseBody(&in, out)) {
        // Blocks taken in before the failure, such as a floor map ahead of refused units, must not
        // stay pending. The fields of out may be partly filled at this point.
        dungeon.DiscardPendingBlocks();
        return nullptr;
    }
    return in.at();
}
