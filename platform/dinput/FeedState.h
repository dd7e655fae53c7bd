// The keyboard and mouse state built from the window's messages, as the
// keyboard and mouse devices read it.
#pragma once

#include "platform/dinput/DInput.h"

namespace platform::input {

// The 256 DIK bytes: 0x80 for a key down. Each read takes the presses and
// releases since the one before in their order, as many as it can without
// hiding one from a reader comparing two reads: a tap between two reads
// reads pressed once, released on the next read; Down then Return read
// Down, then Return.
void TakeFedKeys(BYTE keys[256]);
// The buttons down (taken as the keys are) and the movement since the last
// take, which starts anew.
void TakeFedMouse(DIMOUSESTATE2* state);
// Forgets movement not yet taken (a mouse acquired afresh starts still).
void DropFedMouseMotion();

} // namespace platform::input
