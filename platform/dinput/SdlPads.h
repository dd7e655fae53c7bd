// The game controllers SDL2 sees (SDL started without video). A pad's
// instance GUID is SDL's GUID of the model, with the ordinal among attached
// pads of the same model folded into its last byte, so it names the same pad
// from run to run.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/Types.h"

namespace platform::input {

struct AttachedPad {
    int deviceIndex; // SDL's joystick device index: the lowest is the first pad
    GUID instance;
    GUID product;
    std::string name; // CP932
};

// Starts SDL's game-controller part once; false (logged once) when it cannot.
bool StartSdlPads();

// The attached joysticks SDL knows as game controllers, in device order.
std::vector<AttachedPad> ListAttachedPads();

} // namespace platform::input
