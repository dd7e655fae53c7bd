// Feeds bytes to the floor map's blob reader. An accepted blob is committed
// and saved; the save must read back whole and save to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "core/SaveData.h"
#include "dungeon/floor/RogueMap.h"

namespace {

SaveData Save(const RogueMap& map)
{
    SaveData save;
    if (!map.SaveRogueMap(&save))
        std::abort();
    return save;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RogueMap map;
    if (map.LoadRogueMap(data, data + size) == nullptr)
        return 0;
    map.CommitLoad();
    const SaveData first = Save(map);
    RogueMap again;
    const BYTE* begin = first.data.data();
    const BYTE* end = begin + first.data.size();
    if (again.LoadRogueMap(begin, end) != end)
        std::abort();
    again.CommitLoad();
    if (Save(again).data != first.data)
        std::abort();
    return 0;
}
