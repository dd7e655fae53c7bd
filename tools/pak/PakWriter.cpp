/*
 * Builds an archive in memory and writes it out in one go. AppendEntries walks the entry tree and
 * grows two strings side by side in a PakImage: the directory records, and the deflated file data
 * they point into. AssemblePak then deflates the directory and puts the headers in front, so it
 * needs a finished image from BuildPakImage. WritePak runs both and touches the disk only when
 * they succeed.
 */
#include "tools/pak/PakWriter.h"

#include "engine/files/LittleEndian.h"
#include "engine/files/PakFormat.h"
#include "engine/files/ZFBlock.h"
#include "platform/os/Files.h"
#include "platform/win32/Memory.h"

namespace {

// A raw deflate stream of the bytes: a ZF block without its header.
bool Deflate(const std::string& bytes, int level, std::string* packed)
{
    // The block length is a 32-bit DWORD, so the limit leaves room for the header.
    if (bytes.size() > UINT32_MAX - kZFHeaderSize)
        return false;
    DWORD blockLength = 0;
    auto* block = static_cast<const char*>(ZCompressBlock(level, bytes.data(), static_cast<DWORD>(bytes.size()), &blockLength));
    if (block == nullptr)
        return false;
    // Copied before the block is freed. The header can go because the archive stores the packed
    // and unpacked sizes in its own fields.
    packed->assign(block + kZFHeaderSize, blockLength - kZFHeaderSize);
    LocalFree(const_cast<char*>(block));
    return true;
}

// Writes one record per entry: kPakRecordSize bytes, then the name with its closing zero. A
// folder's record is followed at once by those of its children, and its size field holds the
// number of direct children, which is how the flat list keeps the tree. A root of folder A holding
// x, then file B, comes out as A (size 1), x, B with a root count of 2.
bool AppendEntries(const std::vector<PakSource>& entries, int level, PakImage* image, std::string* error)
{
    for (const PakSource& entry : entries) {
        uint8_t record[kPakRecordSize] = {};
        if (entry.folder) {
            StoreLE64(record + PakField::kSize, entry.children.size());
            StoreLE32(record + PakField::kAttributes, entry.attributes != 0 ? entry.attributes : FILE_ATTRIBUTE_DIRECTORY);
        } else {
            std::string packed;
            if (!Deflate(entry.data, level, &packed)) {
                *error = "cannot pack " + entry.name;
                return false;
            }
            // Taken before the data is appended, so it counts from the start of the data area:
            // after a first file packed to 100 bytes, the next one gets offset 100.
            StoreLE64(record + PakField::kOffset, image->data.size());
            StoreLE64(record + PakField::kSize, entry.data.size());
            StoreLE32(record + PakField::kStoredSize, static_cast<uint32_t>(packed.size()));
            StoreLE32(record + PakField::kAttributes, entry.attributes != 0 ? entry.attributes : FILE_ATTRIBUTE_ARCHIVE);
            image->data += packed;
        }
        StoreLE64(record + PakField::kCreationTime, entry.lastWriteTime);
        StoreLE64(record + PakField::kLastAccessTime, entry.lastWriteTime);
        StoreLE64(record + PakField::kLastWriteTime, entry.lastWriteTime);
        image->directory.append(reinterpret_cast<const char*>(record), sizeof record);
        image->directory.append(entry.name.c_str(), entry.name.size() + 1);
        if (entry.folder && !AppendEntries(entry.children, level, image, error))
            return false;
    }
    return true;
}

} // namespace

bool BuildPakImage(const std::vector<PakSource>& root, int level, PakImage* image, std::string* error)
{
    *image = {};
    image->rootCount = static_cast<uint32_t>(root.size());
    return AppendEntries(root, level, image, error);
}

bool AssemblePak(const PakImage& image, int level, std::string* archive, std::string* error)
{
    std::string directory;
    if (image.directory.size() > UINT32_MAX || !Deflate(image.directory, level, &directory)) {
        *error = "cannot pack the directory";
        return false;
    }
    uint8_t first[kPakHeaderSize] = {'P', 'A', 'K', 0};
    // The offsets are constants, not measured, so the pieces appended below must keep the order
    // and sizes they stand for.
    StoreLE16(first + PakField::kSecondHeaderOffset, kPakUsualSecondHeaderOffset);
    uint8_t second[kPakSecondHeaderSize] = {};
    StoreLE32(second + PakField::kDirectoryOffset, kPakUsualDirectoryOffset);
    StoreLE32(second + PakField::kRootCount, image.rootCount);
    StoreLE32(second + PakField::kDirectorySize, static_cast<uint32_t>(image.directory.size()));
    StoreLE32(second + PakField::kStoredDirectorySize, static_cast<uint32_t>(directory.size()));

    archive->assign(reinterpret_cast<const char*>(first), sizeof first);
    archive->append(reinterpret_cast<const char*>(second), sizeof second);
    *archive += directory;
    *archive += image.data;
    return true;
}

bool WritePak(const std::string& path, const std::vector<PakSource>& root, int level, std::string* error)
{
    PakImage image;
    std::string archive;
    if (!BuildPakImage(root, level, &image, error) || !AssemblePak(image, level, &archive, error))
        return false;
    if (!platform::WriteFileAtomically(path, archive.data(), archive.size())) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
