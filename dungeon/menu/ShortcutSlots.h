// The ten shortcut slots of the party, one per digit key.
#pragma once

#include <cstdint>

// The digit's key on a skill or item id, in the skill and item lists alike:
// every slot that held the id is cleared, and the digit's slot gets the id unless it was that very slot.
// True when the digit's slot now holds the id.
bool AssignShortcut(int digit, int32_t id);
