// Saves and the load list against the file layer doing the same work
// directly, in the same run:
//   SaveSlot64K / CompressAndWrite64K: saving a slot (pushing the record,
//     building the image, packing, the atomic write, the index entry)
//     against packing and writing the same image bytes. Goal: at most 1.5.
//   ScanHundredSlots / ReadHundredSlotsWhole: building the slot index of a
//     load list of 100 saves against reading every save whole. The index
//     reads only the start of each file. Goal: at most 0.2.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/files/DataFile.h"
#include "platform/win32/Memory.h"
#include "core/SaveFile.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"
#include "tests/support/DataFolders.h"
#include "tests/support/FakeServices.h"

namespace {

constexpr size_t kScriptBlockSize = 64 * 1024;

// Variables of a long game: names and values that pack like real ones.
std::vector<BYTE> ScriptBlock()
{
    std::vector<BYTE> block;
    uint32_t state = 12345;
    while (block.size() < kScriptBlockSize) {
        state = state * 1103515245 + 12345;
        const std::string name = "Flag" + std::to_string(block.size() % 977) + "_" + std::to_string(state % 50);
        block.insert(block.end(), name.begin(), name.end());
        block.push_back(0);
        for (int i = 0; i < 8; ++i)
            block.push_back(i < 2 ? static_cast<BYTE>(state >> (8 * i)) : 0);
    }
    block.resize(kScriptBlockSize);
    return block;
}

class LargeScript final : public FakeScriptServices {
public:
    explicit LargeScript(CallLog& calls) : FakeScriptServices(calls) {}
    bool SaveScriptData(SaveData* save) override
    {
        AppendSaveData(save, block.data(), block.size());
        return true;
    }
    std::vector<BYTE> block = ScriptBlock();
};

struct Fixture {
    Fixture()
    {
        ScanSaveSlots(nullptr, true);
        PushGameData("bench", "here", false, false, false, 0);
        for (int slot = 0; slot < kPlayerSlotCount; ++slot)
            WriteSaveFile(g_SaveData, SaveSlotPath(slot).c_str());
    }
    DataFolders folders;
    CallLog calls;
    LargeScript script{calls};
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void SaveSlot64K(benchmark::State& state)
{
    GetFixture();
    for (auto _ : state) {
        PushGameData("bench", "here", false, false, false, 0);
        benchmark::DoNotOptimize(SaveToSlot(kSaveCommandBase + 1, false, true));
    }
}
BENCHMARK(SaveSlot64K)->Unit(benchmark::kMicrosecond);

void CompressAndWrite64K(benchmark::State& state)
{
    GetFixture();
    const std::vector<BYTE> image = BuildSaveImage(g_SaveData);
    const std::string path = SaveSlotPath(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteCompressedDataFile(path.c_str(), image.data(), static_cast<DWORD>(image.size()), -1));
}
BENCHMARK(CompressAndWrite64K)->Unit(benchmark::kMicrosecond);

void ScanHundredSlots(benchmark::State& state)
{
    GetFixture();
    for (auto _ : state) {
        ScanSaveSlots(nullptr, true);
        benchmark::DoNotOptimize(GetSaveSlot(0).present);
    }
}
BENCHMARK(ScanHundredSlots)->Unit(benchmark::kMillisecond);

void ReadHundredSlotsWhole(benchmark::State& state)
{
    GetFixture();
    for (auto _ : state) {
        for (int slot = 0; slot < kPlayerSlotCount; ++slot) {
            DWORD length = 0;
            void* image = ReadCompressedDataFile(SaveSlotPath(slot).c_str(), &length);
            benchmark::DoNotOptimize(image);
            LocalFree(image);
        }
    }
}
BENCHMARK(ReadHundredSlotsWhole)->Unit(benchmark::kMillisecond);

} // namespace
