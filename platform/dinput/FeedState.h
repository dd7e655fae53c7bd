// The keyboard and mouse state built from the window's messages, as the
// keyboard and mouse devices read it.
#pragma once

#include "platform/dinput/DInput.h"

namespace platform::input {

// The 256 DIK bytes: 0x80 for a key held, or pressed since the last read
// (a tap between two reads is seen once, released on the next read).
void CopyFedKeys(BYTE keys[256]);
// The buttons held (or pressed since the last take, as the keys) and the
// movement since the last take, which starts anew.
void TakeFedMouse(DIMOUSESTATE2* state);
// Forgets movement not yet taken (a mouse acquired afresh starts still).
void DropFedMouseMotion();

} // namespace platform::input
