/*
 * Grows the save's buffer by a raw copy; bytes must not point into it.
 */
#include "shell/core/SaveData.h"

void AppendSaveData(SaveData* save, const void* bytes, size_t n)
{
    const BYTE* first = static_cast<const BYTE*>(bytes);
    save->data.insert(save->data.end(), first, first + n);
}
