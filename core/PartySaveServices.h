// What the save code uses of the party state: its block inside a save, which
// follows the "SCR " block. The game database installs the real one; until
// then a stand-in writes an empty block and accepts only an empty block.
#pragma once

#include <cstddef>

#include "platform/win32/Types.h"
#include "core/SaveData.h"

class PartySaveServices {
public:
    virtual ~PartySaveServices() = default;

    // Appends the party and run-state block; false when it could not.
    virtual bool SaveParty(SaveData* save) = 0;
    // Whether a whole, readable party block starts at `block` (of which
    // `size` bytes are there), without touching the running game.
    virtual bool CheckParty(const BYTE* block, size_t size) = 0;
    // Restores the party from a block that CheckParty accepted.
    virtual bool LoadParty(const BYTE* block, size_t size) = 0;
};

PartySaveServices& GetPartySaveServices();
// Null goes back to the stand-in.
void SetPartySaveServices(PartySaveServices* services);
