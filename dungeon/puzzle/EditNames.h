// The "btEdit" name table: the names puzzle-stage files use, each with the
// id of the race, item, trap or floor kind it stands for.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the table once (36-byte records: int32 id, 32-byte name with its
// NUL); a size that is not a multiple of 36 logs "DEFDATA size error." and
// fails.
bool LoadEditNames();

// Takes the table from bytes of that layout instead of the file, with the
// same size check.
bool ReadEditNames(const void* bytes, size_t size);

// The id of the first record with exactly that name, 0 when none.
int32_t FindEditName(const char* name);

// Forgets the table, so that the next use reads it again.
void ResetEditNames();
