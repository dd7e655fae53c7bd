// One item that exists in the game: its kind's id and what belongs to this
// piece or stack. Stored byte for byte in save data, so the layout is fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamedata/DataRecords.h"

// Item flag bits.
constexpr uint32_t kItemTakesPiece = 0x1;        // equipping takes one piece
constexpr uint32_t kItemRestrictedPick = 0x2;    // found by the restricted search
constexpr uint32_t kItemStealable = 0x4;
constexpr uint32_t kItemEquipable10 = 0x8;
constexpr uint32_t kItemEquipable20 = 0x10;
constexpr uint32_t kItemLosable = 0x40;
constexpr uint32_t kItemProtected = 0x80;        // never stolen, never lost
constexpr uint32_t kItemRustproof = 0x100;
constexpr uint32_t kItemRareCritical = 0x200;    // +5 attack (weapon) or defence (armour)
constexpr uint32_t kItemCursed = 0x400;
// kItemUnidentified (0x800) is declared with the records.
constexpr uint32_t kItemEquipped10 = 0x1000;
constexpr uint32_t kItemEquipped20 = 0x2000;
constexpr uint32_t kItemGuardPoison = 0x10000;   // first of six armour guards, up to 0x200000
constexpr uint32_t kItemGuardSlow = 0x200000;
constexpr uint32_t kItemEquipable30 = 0x10000000;
constexpr uint32_t kItemEquipped30 = 0x20000000;
constexpr uint32_t kItemEquipMarks = kItemEquipped10 | kItemEquipped20 | kItemEquipped30;
// The bits a kind hands to every piece on normalization: the low byte and
// the third character's right.
constexpr uint32_t kItemKindBits = 0xFF | kItemEquipable30;

// ITEMINFO flag on armour: the kind may carry guard bits.
constexpr uint32_t kItemKindGuards = 0x40;

#pragma pack(push, 1)

struct BtItem {
    int32_t id; // 0: no item
    uint32_t flags;
    int32_t count;
    int32_t refine;
    BtItemAttr attrs[4]; // slot 0 is the piece's own, 1-3 follow the kind
    double extra;

    // A fresh item of the kind: flags | the kind's, refine and count capped
    // by the kind, the kind's attributes. False, leaving the item as it was,
    // when the kind has no ITEMINFO record.
    bool InitItem(int32_t kind, uint32_t flagBits, int32_t refineLevel, int32_t pieces);
    // Puts the pair into the first free slot; false when all four are taken.
    bool AddAttribute(const BtItemAttr& attribute);
    // The bare UNITINFO name ("" without a record).
    const char* GetName() const;
    // Brings an item read from a save in line with its kind.
    void Normalize();

    bool Has(uint32_t bits) const { return (flags & bits) != 0; }
    bool IsUnidentified() const { return Has(kItemUnidentified); }
    // A stack counts as count pieces, but as one when its count is 0 or less.
    int32_t Pieces() const { return count > 0 ? count : 1; }

    // Texts in buffers that the next call of the same function overwrites.
    const char* GetItemDisplayName(bool noCount, bool shortPrefix, bool showUnidentified) const;
    const char* GetItemDescription(bool showUnidentified) const;
};

#pragma pack(pop)

static_assert(sizeof(BtItem) == 72);
static_assert(offsetof(BtItem, flags) == 4);
static_assert(offsetof(BtItem, count) == 8);
static_assert(offsetof(BtItem, refine) == 12);
static_assert(offsetof(BtItem, attrs) == 16);
static_assert(offsetof(BtItem, extra) == 64);
static_assert(offsetof(BtItemAttr, value) == 4);

// The equip mark of a player character; 0 for any other race.
uint32_t EquipMarkOf(int32_t race);
// The mark the bag operations use: races other than 10 and 20 use 30's.
uint32_t BagEquipMarkOf(int32_t race);

// Ordering key of the bag and the storehouse: smaller first.
int32_t ItemSortKey(const BtItem& item);

// The short equipment summary (name, refine, one-character marks).
const char* GetEquipSummary(const BtItem& item);
