// Feeds bytes to the archive reader as a whole archive file: it is mounted,
// every entry is found through the wildcard search and read whole and in
// part. Nothing may crash or read out of bounds.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/Pak.h"

namespace {

constexpr DWORD kMaxRead = 1 << 20;

std::string ArchivePath()
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/tamaro-fuzz-" + std::to_string(getpid()) + ".pak";
}

void ReadBelow(_CPack& pack, const std::string& folder, int depth)
{
    FindRecord record;
    std::vector<char> buffer;
    for (bool found = pack.Find(&record, (folder + "*").c_str()); found; found = pack.Find(&record, nullptr)) {
        const std::string path = folder + record.path;
        if (record.attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (depth < 80)
                ReadBelow(pack, path + "\\", depth + 1);
            continue;
        }
        DWORD size = 0;
        if (!pack.Read(path.c_str(), nullptr, 0, &size))
            continue;
        buffer.resize(std::min(size, kMaxRead));
        DWORD read = 0;
        pack.Read(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()), &read);
        pack.Read(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size() / 2), &read);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = ArchivePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    _CPack pack;
    if (pack.Mount(path.c_str(), static_cast<int>(size % 3), nullptr))
        ReadBelow(pack, "", 0);
    pack.CloseAll();
    std::remove(path.c_str());
    return 0;
}
