/*
 * Walks a mounted archive one folder at a time and either prints or unpacks what it finds. ListPak
 * and ExtractPak both give ForEachEntry a callback that handles a file on the spot and calls its
 * own function again for a folder, so the walk goes depth first. Archive paths stay in CP932 for
 * the reader, while names printed or written to disk become UTF-8.
 */
#include "tools/pak/PakContents.h"

#include <vector>

#include "platform/os/Files.h"
#include "platform/os/TextEncoding.h"

namespace {

// Calls `visit` for each entry directly below the folder (CP932, "" or
// ending with '\').
template <typename Visit>
bool ForEachEntry(_CPack& pack, const std::string& folder, Visit visit)
{
    FindRecord record;
    // The pattern starts a search and a null pattern continues it from the record. Each level of
    // recursion has its own record, so a walk inside a subfolder leaves the outer one alone.
    for (bool found = pack.Find(&record, (folder + "*").c_str()); found; found = pack.Find(&record, nullptr))
        if (!visit(record))
            return false;
    return true;
}

bool IsFolder(const FindRecord& record) { return (record.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// An archive's names are plain names; one that would climb out of the target
// folder or into another is refused.
bool IsSafeName(const std::string& utf8Name)
{
    // Tested on the UTF-8 form: in CP932 the second byte of a character can be 0x5C, the code of
    // '\', as in 表 (0x95 0x5C).
    return !utf8Name.empty() && utf8Name != "." && utf8Name != ".." && utf8Name.find('/') == std::string::npos &&
           utf8Name.find('\\') == std::string::npos;
}

} // namespace

void ListPak(_CPack& pack, const std::string& folder, std::FILE* out)
{
    ForEachEntry(pack, folder, [&](const FindRecord& record) {
        const std::string path = folder + record.path;
        const std::string shown = platform::Cp932ToUtf8(path);
        if (IsFolder(record)) {
            std::fprintf(out, "%12s  %s\\\n", "", shown.c_str());
            ListPak(pack, path + "\\", out);
        } else {
            const uint64_t size = (uint64_t{record.sizeHigh} << 32) | record.sizeLow;
            std::fprintf(out, "%12llu  %s\n", static_cast<unsigned long long>(size), shown.c_str());
        }
        return true;
    });
}

bool ExtractPak(_CPack& pack, const std::string& folder, const std::string& target, std::string* error)
{
    return ForEachEntry(pack, folder, [&](const FindRecord& record) {
        const std::string path = folder + record.path;
        const std::string name = platform::Cp932ToUtf8(record.path);
        if (!IsSafeName(name)) {
            *error = "refusing the entry name \"" + name + "\"";
            return false;
        }
        const std::string destination = target + "/" + name;
        if (IsFolder(record))
            return platform::CreateFolders(destination) && ExtractPak(pack, path + "\\", destination, error);
        std::vector<char> bytes(record.sizeLow);
        DWORD read = 0;
        // A size with a high half, 4 GiB or more, is refused without a read, since the low half
        // alone sizes the buffer.
        if (record.sizeHigh != 0 || !pack.ReadFound(record, bytes.data(), record.sizeLow, &read)) {
            *error = "cannot read " + platform::Cp932ToUtf8(path);
            return false;
        }
        if (!platform::WriteFileAtomically(destination, bytes.data(), read)) {
            *error = "cannot write " + destination;
            return false;
        }
        return true;
    });
}
