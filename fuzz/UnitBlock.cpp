// Feeds bytes to the unit block reader. An accepted block is committed and
// saved: the save holds the parsed records in the current layout, facings
// taken modulo 8, and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/SaveData.h"
#include "dungeon/unit/UnitSave.h"
#include "gamedata/BtData.h"

namespace {

void InstallUnitTable()
{
    if (!g_BtData.units.empty())
        return;
    for (int32_t id : {10, 110, 1010, 8010}) {
        UNITINFO info{};
        info.id = id;
        info.kind = 1;
        g_BtData.units.push_back(info);
    }
}

std::vector<BYTE> SaveAll()
{
    SaveData save;
    if (!SaveUnits(&save))
        std::abort();
    return save.data;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstallUnitTable();
    int32_t version = 0;
    std::vector<UnitSaveRecord> records;
    if (ParseUnitBlock(data, data + size, &version, &records) == nullptr)
        return 0;
    CommitUnits(records, version, true);
    std::vector<BYTE> expected(8);
    const int32_t head[2] = {kUnitBlockVersion, static_cast<int32_t>(records.size())};
    std::memcpy(expected.data(), head, sizeof head);
    for (UnitSaveRecord record : records) {
        record.direction = ((record.direction % 8) + 8) % 8;
        const auto* bytes = reinterpret_cast<const BYTE*>(&record);
        expected.insert(expected.end(), bytes, bytes + sizeof record);
    }
    const std::vector<BYTE> first = SaveAll();
    if (first != expected)
        std::abort();
    const BYTE* end = first.data() + first.size();
    if (LoadUnits(first.data(), end, false) != end || SaveAll() != first)
        std::abort();
    DeleteAllUnits();
    return 0;
}
