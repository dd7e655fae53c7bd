// dbdump DIR [--stage N] [TABLE [ID]]
// Loads the game tables of the program folder DIR as the game does (for
// stage N, 0 unless given) and prints them. Alone: each table's name and
// record count. With TABLE (a file table's name, or "skill", "skilleffect",
// "trap"): the table in tablegen's text. With ID: the header and the first
// record whose first field is ID; exit 1 when there is none.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/files/DataPath.h"
#include "engine/files/PakSet.h"
#include "engine/system/Product.h"
#include "gamedata/BtData.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Module.h"
#include "platform/win32/Sync.h"
#include "tools/common/PrintLog.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/tabletext/TableText.h"
#include "tools/common/ProgramData.h"

namespace {

// A view of one table with its record type dropped. It owns nothing: the pointer is good only
// while the CBtData vectors it came from stay unchanged, and stepping through it needs the
// schema's recordSize.
struct TableBytes {
    const void* records;
    std::size_t count;
};

template <typename Record>
TableBytes Of(const std::vector<Record>& table)
{
    return {table.data(), table.size()};
}

// The names have to match those of TableSchemas. A name missing here gives a null pointer and
// count 0, so its table would print as empty instead of failing.
TableBytes TableOf(const CBtData& data, const std::string& name)
{
    const std::pair<const char*, TableBytes> tables[] = {
        {"btStage", Of(data.stages)},        {"btApCount", Of(data.appearCounts)}, {"btApType", Of(data.appearTypes)},
        {"btMmWeapon", Of(data.weaponRanges)}, {"btMmArmor", Of(data.armorRanges)}, {"btRefine", Of(data.refines)},
        {"btNextExp", Of(data.nextExp)},     {"btEnemyExp", Of(data.enemyExp)},    {"btUnit", Of(data.units)},
        {"btRace", Of(data.races)},          {"btItem", Of(data.items)},           {"skill", Of(data.skills)},
        {"skilleffect", Of(data.skillEffects)}, {"trap", Of(data.traps)},
    };
    for (const auto& [tableName, bytes] : tables) {
        if (name == tableName)
            return bytes;
    }
    return {nullptr, 0};
}

// Accepts only a whole decimal number: "" and "12x" are refused, and value is left untouched. The
// range test is needed because long can be wider than int.
bool ParseInt(const char* text, int* value)
{
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: dbdump DIR [--stage N] [TABLE [ID]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    // Index of the first argument not yet used: 2 after DIR, 4 once "--stage N" has been taken.
    int next = 2;
    int stage = 0;
    // A lone "--stage" without a number does not match here and is then looked up as a table name.
    if (argc > 3 && std::strcmp(argv[2], "--stage") == 0) {
        if (!ParseInt(argv[3], &stage))
            return Usage();
        next = 4;
    }
    const char* tableName = next < argc ? argv[next++] : nullptr;
    const char* idText = next < argc ? argv[next++] : nullptr;
    int id = 0;
    // Arguments left over after TABLE and ID are an error, as is an ID that is no number.
    if (next != argc || (idText != nullptr && !ParseInt(idText, &id)))
        return Usage();
    // The name is checked before anything is loaded, so a mistyped table ends at once with 2.
    const TableSchema* schema = tableName != nullptr ? FindTableSchema(tableName) : nullptr;
    if (tableName != nullptr && schema == nullptr) {
        std::fprintf(stderr, "dbdump: no table is named %s\n", tableName);
        return 2;
    }

    // Set up before the data paths and packs, so that they already see the scratch folder; being a
    // local, it is removed on return, after the packs are closed.
    ScratchDocuments documents;
    platform::SetProgramFolder(argv[1]);
    PrintLogOnStandardError();
    MountProgramData();

    CBtData data;
    data.stage = stage;
    // A failed load does not end the run: whatever the tables hold is still printed, and the exit
    // code becomes 1.
    const bool loaded = data.LoadTables(false);
    if (!loaded)
        std::fprintf(stderr, "dbdump: %s did not load\n", data.FailedTableFile().c_str());

    int result = loaded ? 0 : 1;
    if (schema == nullptr) {
        for (const TableSchema& table : TableSchemas())
            std::printf("%s\t%zu\n", table.name.c_str(), TableOf(data, table.name).count);
    } else {
        const TableBytes table = TableOf(data, schema->name);
        if (idText == nullptr) {
            std::fputs(TableText(*schema, table.records, table.count).c_str(), stdout);
        } else {
            result = 1;
            for (std::size_t i = 0; i < table.count; ++i) {
                // The records have no type here, so record i is found by bytes: with a recordSize
                // of 40, record 2 starts at byte 80.
                const char* record = static_cast<const char*>(table.records) + i * schema->recordSize;
                int32_t first;
                // The id is copied out because the record is only a run of bytes at this point.
                std::memcpy(&first, record, sizeof first);
                if (first == id) {
                    std::printf("%s\n%s\n", HeaderLine(*schema).c_str(), RecordLine(*schema, record).c_str());
                    // A found record does not hide a failed load.
                    result = loaded ? 0 : 1;
                    break;
                }
            }
        }
    }
    g_PackSet.CloseAll();
    SetDebugOutputHandler(nullptr);
    return result;
}
