/*
 * Holds the two save records for the whole run and grows a record's data part at its end, so
 * blocks lie in call order.
 */
#include "core/SaveData.h"

SaveData g_SaveData;
SaveData g_SaveDataAlt;

SaveData& GetSaveData() { return g_SaveData; }

void AppendSaveData(SaveData* save, const void* bytes, size_t n)
{
    if (n == 0)
        return;
    const BYTE* first = static_cast<const BYTE*>(bytes);
    save->data.insert(save->data.end(), first, first + n);
}
