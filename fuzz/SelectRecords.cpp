// Feeds bytes to the select record reader. A file it accepts must write back
// byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/system/Log.h"
#include "script/SelectRecordList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_LogEnabled = 0;
    SelectRecordList list;
    if (list.Parse(data, size) && size != 0) {
        const std::vector<BYTE> written = list.Serialize();
        if (written.size() != size || !std::equal(written.begin(), written.end(), data))
            std::abort();
    }
    return 0;
}
