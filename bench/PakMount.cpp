// Mounting eight archives: one at a time (each mount waits for its directory)
// against all at once (each directory parsed on its own worker). The ratio
// Sequential / Parallel is the speed-up; goal: at least 3 on 8 cores (the
// directories inflate fast, so the parse and the merge weigh more). The
// same mounts one at a time with the directories inflated by zlib alone:
// goal for Sequential / SequentialZlib: 1.0 or less. These directories pack
// some 45 to 1, so their inflate is a small share of a mount: of the CPU
// time of a mount with zlib, zlib's inflate takes some 36%, and the rest
// (the parse, its name comparisons and record walk, some 45%; starting and
// waking the archive's worker in the kernel, some 30% of a mount with
// libdeflate) is the same whichever inflates. An inflate that cost nothing
// would leave 0.64; libdeflate's, three times as fast as zlib's, leaves
// about 0.76 of the CPU time (0.72 of the instructions), and the mounting
// thread's waits, alike on both sides, bring the wall time to 0.83 to 1.0.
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

void Mount(benchmark::State& state)
{
    const bool parallel = state.range(0) != 0;
    Fixture& fixture = GetFixture();
    _CPack pack(state.range(1) != 0 ? WholeInflater::Zlib : WholeInflater::Libdeflate);
    std::vector<HANDLE> events;
    for (int a = 0; a < kArchives; ++a)
        events.push_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    for (auto _ : state) {
        for (int a = 0; a < kArchives; ++a) {
            ResetEvent(events[a]);
            if (!pack.Mount(fixture.paths[a].c_str(), 0, parallel ? events[a] : nullptr))
                state.SkipWithError("mount failed");
        }
        if (parallel)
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
BENCHMARK(Mount)
    ->ArgNames({"parallel", "zlib"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
