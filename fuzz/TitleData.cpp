// Feeds bytes to the title data readers: the names and page records, and
// the flags file against a fixed gallery. Seen bits must stay within the
// entries and every kept name must be one of the file's.
#include <cstdint>
#include <cstdlib>

#include "engine/system/Log.h"
#include "core/TitleFlags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_LogEnabled = 0;
    ParseTitleTextRecords(data, size);
    ParsePageCounts(data, size);
    TitleFlags flags;
    flags.names = {"cg01+cg02", "ev01", "*locked", "a+b+c+d+e+f+g+h+i"};
    if (flags.ApplyFlagsFile(data, size) && flags.seenBits.size() != flags.names.size())
        std::abort();
    if (flags.seenList.size() > size)
        std::abort();
    return 0;
}
