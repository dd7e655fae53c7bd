// The unit block of a save: int32 version 3, int32 count, then one record
// per unit in g_UnitList order. Loading parses the whole block first and
// only then replaces the floor's units, so a damaged block leaves the floor
// as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "core/SaveData.h"
#include "dungeon/unit/BattleUnit.h"
#include "gamedata/BtItem.h"
#include "gamedata/BtStatus.h"

constexpr int32_t kUnitBlockVersion = 3;

#pragma pack(push, 1)
struct UnitSaveRecord {
    int32_t id;
    BtStatus status;
    BtItem item;
    UnitStateBlock state;
    int32_t key;
    int32_t cellX;
    int32_t cellY;
    int32_t direction;
};

// The item record of versions 1 and 2.
struct UnitSaveItemV1 {
    int32_t id;
    int32_t flags;
    int32_t count;
    int32_t refine;
    double extra;
};
#pragma pack(pop)

static_assert(sizeof(UnitSaveRecord) == 376);
static_assert(sizeof(UnitSaveItemV1) == 24);
constexpr std::size_t kUnitRecordSizeV1 = sizeof(UnitSaveRecord) - sizeof(BtItem) + sizeof(UnitSaveItemV1);
static_assert(kUnitRecordSizeV1 == 328);

// Appends the block of every unit; false when it cannot.
bool SaveUnits(SaveData* save);

// Reads the block that starts at `at` (bytes up to `end` are readable) into
// records of the current layout, with no side effect: the position after
// it, or null (logged) when it is damaged. Records whose id has no UNITINFO
// are left out.
const BYTE* ParseUnitBlock(const BYTE* at, const BYTE* end, int32_t* version, std::vector<UnitSaveRecord>* out);
// Replaces the floor's units with the parsed ones. Item attributes are
// brought in line with their kind for records of versions 1 and 2.
void CommitUnits(const std::vector<UnitSaveRecord>& records, int32_t version, bool animate);
// Both steps; null when the block was refused (the floor untouched).
const BYTE* LoadUnits(const BYTE* at, const BYTE* end, bool animate);

// The party block's two steps: a parsed block waits here until the party
// commits it (or discards it). A block of units none of which is the
// player is refused (null).
const BYTE* ParsePendingUnits(const BYTE* at, const BYTE* end);
void CommitPendingUnits();
void DiscardPendingUnits();
