/*
 * Plugs a virtual game controller into SDL, feeds it buttons and axes, and unplugs it again.
 * Without a joystick handle the setters and Unplug do nothing, so a failed start needs no special
 * handling by the caller.
 */
#include "platform/dinput/VirtualPad.h"

#include <SDL.h>

#include "platform/dinput/SdlPads.h"

namespace platform {

VirtualPad::VirtualPad()
{
    if (!input::StartSdlPads())
        return;
    m_deviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, AxisCount, ButtonCount, 0);
    if (m_deviceIndex >= 0)
        m_joystick = SDL_JoystickOpen(m_deviceIndex);
}

VirtualPad::~VirtualPad() { Unplug(); }

void VirtualPad::SetButton(Button button, bool down)
{
    if (m_joystick != nullptr)
        SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(m_joystick), button, down ? 1 : 0);
}

void VirtualPad::SetAxis(Axis axis, int value)
{
    if (m_joystick != nullptr)
        SDL_JoystickSetVirtualAxis(static_cast<SDL_Joystick*>(m_joystick), axis, static_cast<Sint16>(value));
}

void VirtualPad::Unplug()
{
    if (m_joystick == nullptr)
        return;
    // Detaching takes a device index, which shifts as other pads come and go. The instance id does
    // not, so it is saved before the handle closes and searched for afterwards.
    const SDL_JoystickID id = SDL_JoystickInstanceID(static_cast<SDL_Joystick*>(m_joystick));
    SDL_JoystickClose(static_cast<SDL_Joystick*>(m_joystick));
    m_joystick = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
}

} // namespace platform
