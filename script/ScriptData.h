// The "SCR " block: the whole variable store inside a save. A 12-byte header
// (magic "SCR ", version 1, the block's length) and then, in store order,
// each name with its NUL and its 8 value bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/Types.h"
#include "script/VariableStore.h"
#include "core/SaveData.h"

constexpr uint32_t kScriptDataMagic = 0x20524353; // "SCR " read as little-endian
constexpr size_t kScriptDataHeaderSize = 12;

// Appends the live variables as one block; false, writing nothing, while no
// story runs (the mode stack is empty).
bool SaveScriptData(SaveData* save);
// Appends the block for the live variables; always true.
bool SaveVar(SaveData* save);

namespace Script {

// Replaces the store with the variables of the block at `block`, of which
// `size` bytes are readable; a name listed twice keeps its first value. A
// damaged block (wrong magic, a length beyond the data, a name or value cut
// short) is refused with a log line and leaves the store as it was. The
// block's own length goes to `blockSize` when asked.
bool SetData(VariableStore* store, const BYTE* block, size_t size, size_t* blockSize = nullptr);

} // namespace Script
