// Feeds bytes to the table loader: the first byte picks one of the eleven
// table files, the rest is that file's contents. An accepted table is read
// the way the game reads it: finds, text fields, level readings and the
// appearance counts of floors.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gamedata/BtData.h"
#include "gamedata/GeneratedRange.h"
#include "gamedata/RecordText.h"
#include "gamedata/TableBytes.h"

namespace {

// Reads a record as the game does: its text fields, each byte they cover,
// and its level readings.
size_t ReadRecord(const STAGEINFO& r)
{
    return FieldText(r.name).size() + FieldText(r.appearSuffix).size() + FieldText(r.raceItemSuffix).size() +
           FieldText(r.unitSuffix).size() + FieldText(r.mapName).size();
}
size_t ReadRecord(const UNITINFO& r) { return FieldText(r.name).size() + FieldText(r.spriteName).size() + FieldText(r.pictureName).size(); }
size_t ReadRecord(const RACEINFO& r) { return FieldText(r.soundPrefix).size(); }
size_t ReadRecord(const ITEMINFO& r) { return FieldText(r.description).size() + static_cast<size_t>(CountUsedAttrSlots(r)); }
size_t ReadRecord(const APPEARTYPE& r)
{
    size_t sum = 0;
    for (int32_t level : {-1, 0, 1, 5, 50, 2147483647})
        sum += static_cast<size_t>(r.WeightAt(level));
    return sum;
}
template <typename Record>
size_t ReadRecord(const Record&)
{
    return 0;
}

template <typename Record>
void Load(const uint8_t* data, size_t size, std::vector<Record>* table)
{
    if (!TableFromBytes(data, size, table))
        return;
    volatile size_t sink = 0;
    for (const Record& record : *table)
        sink = sink + ReadRecord(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CBtData tables;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 11) {
    case 0:
        Load(bytes, length, &tables.stages);
        for (int32_t stage : {0, 15, 99, -1}) {
            tables.stage = stage;
            if (const STAGEINFO* record = tables.CurrentStageInfo())
                ReadRecord(*record);
        }
        break;
    case 1:
        Load(bytes, length, &tables.appearCounts);
        for (int32_t kind = 1; kind <= 10; ++kind) {
            for (int32_t level : {-2147483647 - 1, -1, 0, 1, 5, 50, 2147483647})
                tables.GetAppearCount(kind, level);
        }
        tables.CanRespawnEnemy();
        break;
    case 2: Load(bytes, length, &tables.appearTypes); break;
    case 3: {
        Load(bytes, length, &tables.weaponRanges);
        GeneratedRange range;
        GetGeneratedRange(tables.weaponRanges, 1000, 4, &range);
        break;
    }
    case 4: Load(bytes, length, &tables.armorRanges); break;
    case 5: Load(bytes, length, &tables.refines); break;
    case 6: Load(bytes, length, &tables.nextExp); break;
    case 7: Load(bytes, length, &tables.enemyExp); break;
    case 8:
        Load(bytes, length, &tables.units);
        tables.FindUnitInfo(1000);
        break;
    case 9:
        Load(bytes, length, &tables.races);
        tables.FindRaceInfo(10);
        break;
    default:
        Load(bytes, length, &tables.items);
        tables.FindItemInfo(1000);
        break;
    }
    return 0;
}
