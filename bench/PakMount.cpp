// Mounting eight archives. The speed-up: one at a time, each directory read
// on a worker that is waited for before the next mount (MountWaitingForEach),
// against all at once, each on its worker (parallel:1); goal: at least 3 on
// 8 cores (the directories inflate fast, so the parse and the merge weigh
// more). A blocking mount reads its directory on the calling thread and
// starts no worker, so it is not the speed-up's baseline.
// The inflaters: blocking mounts with libdeflate (parallel:0/zlib:0) against
// the same with zlib alone (zlib:1); goal: 0.8 or less. These directories
// pack some 45 to 1, and the rest of a mount, the same whichever inflates,
// is the parse: reading the records and checking each folder's names are in
// order. Of a libdeflate mount's instructions libdeflate takes 55% and the
// parse 44%; zlib's inflate costs 1.7 times the instructions and 1.9 times
// the time, leaving some 0.71 of the instructions and 0.70 to 0.78 of the
// wall time. An inflate that cost nothing would still leave the parse.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <vector>

#include "engine/files/Pak.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/platform/TempFolder.h"
#include "tools/pak/PakWriter.h"

namespace {

constexpr int kArchives = 8;
constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 200;

// Archives of many small files, each under a top folder of its own as the
// game's archives are (bmp.pak holds bmp\..., sound.pak sound\...). Names
// come in order, as the pack tool writes them.
struct Fixture {
    Fixture()
    {
        // Freed memory stays with the process, so that each round measures
        // the mount and not the kernel handing the same pages out again
        // (which costs the same whether mounting runs on one thread or eight).
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        for (int a = 0; a < kArchives; ++a) {
            PakSource top = MakePakFolder("top" + std::to_string(a));
            for (int f = 0; f < kFolders; ++f) {
                PakSource folder = MakePakFolder("folder" + std::to_string(100 + f));
                for (int i = 0; i < kFilesPerFolder; ++i)
                    folder.children.push_back(MakePakFile("v" + std::to_string(1000 + i) + "a.png", "x"));
                top.children.push_back(std::move(folder));
            }
            const std::string path = files.File("archive" + std::to_string(a) + ".pak");
            std::string error;
            if (!WritePak(path, {top}, 1, &error))
                std::abort();
            paths.push_back(platform::Utf8ToCp932(path));
        }
    }

    TempFolder files;
    std::vector<std::string> paths;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

enum class Mounting {
    Blocking,       // one at a time, each directory read on the calling thread
    WaitingForEach, // one at a time, each on its worker, waited for before the next
    AllAtOnce,      // each on its worker, all at once
};

void MountAll(benchmark::State& state, Mounting mounting, WholeInflater inflater)
{
    Fixture& fixture = GetFixture();
    _CPack pack(inflater);
    std::vector<HANDLE> events;
    for (int a = 0; a < kArchives; ++a)
        events.push_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    for (auto _ : state) {
        for (int a = 0; a < kArchives; ++a) {
            ResetEvent(events[a]);
            if (!pack.Mount(fixture.paths[a].c_str(), 0, mounting == Mounting::Blocking ? nullptr : events[a]))
                state.SkipWithError("mount failed");
            if (mounting == Mounting::WaitingForEach)
                WaitForSingleObject(events[a], INFINITE);
        }
        if (mounting == Mounting::AllAtOnce)
            WaitForMultipleObjects(kArchives, events.data(), TRUE, INFINITE);
        if (pack.GetFileCount() != static_cast<DWORD>(kArchives * kFolders * kFilesPerFolder))
            state.SkipWithError("files missing");
        state.PauseTiming();
        pack.CloseAll();
        state.ResumeTiming();
    }
    for (HANDLE event : events)
        CloseHandle(event);
}

void Mount(benchmark::State& state)
{
    MountAll(state, state.range(0) != 0 ? Mounting::AllAtOnce : Mounting::Blocking,
             state.range(1) != 0 ? WholeInflater::Zlib : WholeInflater::Libdeflate);
}
BENCHMARK(Mount)
    ->ArgNames({"parallel", "zlib"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void MountWaitingForEach(benchmark::State& state) { MountAll(state, Mounting::WaitingForEach, WholeInflater::Libdeflate); }
BENCHMARK(MountWaitingForEach)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
