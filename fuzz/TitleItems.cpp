// Feeds bytes to the title's item and track readers, and expands every item
// record into its cells on three pages against a small gallery. Every cell
// must carry a gallery index only when the record filters by the gallery.
#include <cstdint>
#include <cstdlib>

#include "engine/system/Log.h"
#include "core/TitleFlags.h"
#include "shell/title/TitleItemFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_LogEnabled = 0;
    ParseTitleTracks(data, size);
    TitleFlags flags;
    flags.names = {"a", "b+c", "*d"};
    flags.seenBits = {1, 0, 3};
    for (const TitleItemRecord& record : ParseTitleItemRecords(data, size)) {
        for (int page : {-1, 0, 2}) {
            for (const TitleCell& cell : ExpandTitleRecord(record, page, flags)) {
                if (record.galleryFilter == -1 && cell.flagIndex != -1)
                    std::abort();
            }
        }
    }
    return 0;
}
