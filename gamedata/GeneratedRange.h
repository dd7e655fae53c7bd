// The value range of a generated weapon or armour piece for a floor level:
// record n serves level n, levels past the last record use the last, and
// each default attribute slot in use lowers both bounds by 5.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gamedata/DataRecords.h"
#include "gamedata/Int32Range.h"

struct GeneratedRange {
    int32_t minimum;
    int32_t maximum;
};

// False for an empty table. A negative level counts as level 0.
template <typename RangeRecord>
bool GetGeneratedRange(const std::vector<RangeRecord>& table, int32_t level, int attrSlotsInUse, GeneratedRange* range)
{
    if (table.empty())
        return false;
    std::size_t index = level < 0 ? 0 : static_cast<std::size_t>(level);
    if (index >= table.size())
        index = table.size() - 1;
    const RangeRecord record = table[index];
    // The bounds of a file's range near the int32 limits stay at those limits.
    const int64_t lowered = int64_t{5} * attrSlotsInUse;
    *range = {ClampToInt32(record.minimum - lowered), ClampToInt32(record.maximum - lowered)};
    return true;
}

// The default attribute slots of an item that are in use.
int CountUsedAttrSlots(const ITEMINFO& item);
