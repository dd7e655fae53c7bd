// The save record that the save writers fill. Only its data part exists so
// far: the growable byte buffer that every block is appended to, in order and
// with no separator. The header (title, version, script, label) and the
// slots come with the save files.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32/Types.h"

struct SaveData {
    std::vector<BYTE> data;
};

// Appends n bytes to the data part of the save being built.
void AppendSaveData(SaveData* save, const void* bytes, size_t n);
