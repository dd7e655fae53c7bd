// Which keyboard key and which pad button serve each of the 12 game actions.
// Actions 0 to 3 are the directions (on a pad they come from its direction
// controls); the player's choices are stored under the registry sub-key
// "custom" and read on first use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/Types.h"

constexpr int kActionCount = 12;

struct ActionBindings {
    int32_t codes[kActionCount]; // DirectInput key codes, or pad buttons (-1 none)
    int32_t loaded;              // the stored table has been read
};

inline constexpr ActionBindings kDefaultKeyBindings = {
    {0xC8, 0xD0, 0xCB, 0xCD, 0x2C, 0x2D, 0x2E, 0x2F, 0x39, 0, 0, 0}, 0};
inline constexpr ActionBindings kDefaultPadBindings = {{-1, -1, -1, -1, 0, 1, 2, 3, 4, -1, -1, 9}, 0};

extern ActionBindings g_KeyBindings;
extern ActionBindings g_PadBindings;

// The key code of an action; 0 for an action outside 0..11. Until "KeyCustom"
// has been read the default is returned and the read is tried again next time.
int GetKeyBinding(int action);

// The pad button of an action, -1 for none or an action outside 0..11. The
// table is stored under the name of the pad's instance GUID; while the pad
// has no stored table the default is returned and the read tried again.
int GetPadBinding(int action);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper-case hexadecimal.
std::string GuidToText(const GUID& guid);

// Answers the instance GUID of the pad in use; false when its device
// information cannot be obtained. A null query means there is no pad.
using PadGuidQuery = bool (*)(GUID* out);
void SetPadGuidQuery(PadGuidQuery query);
