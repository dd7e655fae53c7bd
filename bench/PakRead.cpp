// Reading every entry of an archive whole through _CPack::Read against raw
// inflate with zlib of the same deflate streams from memory: the archive
// inflates whole entries with libdeflate, so the ratio PakRead / RawInflate
// is that gain less what the archive layer (lookup, file reads) costs. Goal:
// 0.6 or less.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "engine/files/Pak.h"
#include "engine/system/Random.h"
#include "engine/files/ZFBlock.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Memory.h"
#include "tests/support/platform/TempFolder.h"
#include "tools/pak/PakWriter.h"

namespace {

constexpr int kEntries = 32;
constexpr size_t kEntrySize = 256 * 1024;

// Words drawn at random: text that packs about three to one, like scripts
// and tables.
std::string MakeText(CRandom& random, size_t size)
{
    static const char* const kWords[] = {"party", "dungeon", "floor", "item", "battle", "script", "scene",
                                         "title", "picture", "sound", "window", "menu", "save", "voice"};
    std::string text;
    while (text.size() < size) {
        text += kWords[random.Next() % 14];
        text += static_cast<char>('0' + random.Next() % 10);
        text += ' ';
    }
    text.resize(size);
    return text;
}

struct Fixture {
    Fixture()
    {
        CRandom random{7, 8, 9, 10};
        std::vector<PakSource> folder = {MakePakFolder("data")};
        for (int i = 0; i < kEntries; ++i) {
            PakSource entry = MakePakFile("entry" + std::to_string(i) + ".dat", MakeText(random, kEntrySize));
            DWORD length = 0;
            void* block = ZCompressBlock(kPakDefaultLevel, entry.data.data(), static_cast<DWORD>(entry.data.size()), &length);
            packed.emplace_back(static_cast<const char*>(block) + kZFHeaderSize, length - kZFHeaderSize);
            LocalFree(block);
            names.push_back("data\\" + entry.name);
            folder[0].children.push_back(std::move(entry));
        }
        const std::string path = files.File("bench.pak");
        std::string error;
        if (!WritePak(path, folder, kPakDefaultLevel, &error) || !pack.Mount(platform::Utf8ToCp932(path).c_str(), 0, nullptr))
            std::abort();
    }

    TempFolder files;
    _CPack pack;
    std::vector<std::string> names;
    std::vector<std::string> packed; // the same raw deflate streams as in the archive
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void PakRead(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<char> buffer(kEntrySize);
    for (auto _ : state) {
        for (const std::string& name : fixture.names) {
            DWORD read = 0;
            if (!fixture.pack.Read(name.c_str(), buffer.data(), kEntrySize, &read) || read != kEntrySize)
                state.SkipWithError("read failed");
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kEntries * kEntrySize);
}
BENCHMARK(PakRead)->Unit(benchmark::kMillisecond);

void RawInflate(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<char> buffer(kEntrySize);
    for (auto _ : state) {
        for (const std::string& stream : fixture.packed) {
            z_stream z{};
            inflateInit2(&z, -15);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
            z.avail_in = static_cast<uInt>(stream.size());
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = kEntrySize;
            if (inflate(&z, Z_FINISH) != Z_STREAM_END)
                state.SkipWithError("inflate failed");
            inflateEnd(&z);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kEntries * kEntrySize);
}
BENCHMARK(RawInflate)->Unit(benchmark::kMillisecond);

} // namespace
