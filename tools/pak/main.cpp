// pak: makes, lists and unpacks the game's PAK archives.
//   pak create OUT.pak DIR    packs what DIR holds (DIR's entries at the root)
//   pak list X.pak            lists every entry with its size
//   pak extract X.pak DIR     unpacks every file into DIR
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/Pak.h"
#include "platform/os/TextEncoding.h"
#include "tools/pak/PakContents.h"
#include "tools/pak/PakSources.h"
#include "tools/pak/PakWriter.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: pak create OUT.pak DIR\n"
                 "       pak list X.pak\n"
                 "       pak extract X.pak DIR\n");
    return 2;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "pak: %s\n", message.c_str());
    return 1;
}

int Create(const char* archive, const char* folder)
{
    std::vector<PakSource> entries;
    std::string error;
    if (!ReadPakSources(folder, &entries, &error) || !WritePak(archive, entries, kPakDefaultLevel, &error))
        return Fail(error);
    return 0;
}

bool MountForReading(_CPack& pack, const char* archive)
{
    if (pack.Mount(platform::Utf8ToCp932(archive).c_str(), 0, nullptr))
        return true;
    Fail(std::string("cannot read the archive ") + archive + " (error " + std::to_string(pack.LastError()) + ")");
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "create") == 0)
        return Create(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) {
        _CPack pack;
        if (!MountForReading(pack, argv[2]))
            return 1;
        ListPak(pack, "", stdout);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "extract") == 0) {
        _CPack pack;
        std::string error;
        if (!MountForReading(pack, argv[2]))
            return 1;
        if (!ExtractPak(pack, "", argv[3], &error))
            return Fail(error);
        return 0;
    }
    return Usage();
}
