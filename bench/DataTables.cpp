// Loading the eleven table files with CBtData::LoadTables against reading the
// same files whole with ReadDataFile: the ratio LoadTables / ReadDataFile is
// what the loader adds (names, size checks, block copies, built-in tables).
// The tables keep their storage between rounds, as the one game object does
// for the whole run.
// Goal: at most 1.25.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "gamedata/BtData.h"
#include "platform/win32/Memory.h"
#include "tests/support/DataFolders.h"

namespace {

// A table file of `count` records of `size` bytes, the first int32 of each
// its position.
std::string TableBytes(size_t count, size_t size)
{
    std::string bytes(count * size, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i * size] = static_cast<char>(i);
    return bytes;
}

struct Fixture {
    Fixture()
    {
        struct File {
            const char* name;
            size_t count;
            size_t size;
        };
        // Tables of the size a full game ships.
        const File files[] = {{"btStage", 16, 76},     {"btApCount", 200, 124}, {"btApType", 1500, 136},
                              {"btMmWeapon", 100, 8},  {"btMmArmor", 100, 8},   {"btRefine", 100, 4},
                              {"btNextExp", 100, 4},   {"btEnemyExp", 100, 4},  {"btUnit", 1000, 144},
                              {"btRace", 300, 176},    {"btItem", 600, 448}};
        for (const File& file : files) {
            folders.root.Write(std::string("program/data/") + file.name + ".dat", TableBytes(file.count, file.size));
            names.push_back(file.name);
        }
    }

    DataFolders folders;
    std::vector<std::string> names;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// Empties every table and keeps its storage, as the one game object keeps
// it for the run.
void EmptyTables(CBtData* data)
{
    data->stages.clear();
    data->refines.clear();
    data->nextExp.clear();
    data->enemyExp.clear();
    data->units.clear();
    data->skillEffects.clear();
    data->skills.clear();
    data->races.clear();
    data->items.clear();
    data->traps.clear();
    data->appearCounts.clear();
    data->appearTypes.clear();
    data->weaponRanges.clear();
    data->armorRanges.clear();
}

void LoadTables(benchmark::State& state)
{
    GetFixture();
    CBtData data;
    for (auto _ : state) {
        EmptyTables(&data);
        if (!data.LoadTables(false))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.items.data());
    }
}
BENCHMARK(LoadTables)->Unit(benchmark::kMicrosecond);

void ReadDataFiles(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state) {
        for (const std::string& name : fixture.names) {
            DWORD count = 0;
            void* bytes = ReadDataFile(MakeDataPath(kAssetData, name.c_str()), &count, 0, nullptr);
            if (bytes == nullptr)
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(bytes);
            LocalFree(bytes);
        }
    }
}
BENCHMARK(ReadDataFiles)->Unit(benchmark::kMicrosecond);

} // namespace
