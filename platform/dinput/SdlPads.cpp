#include "platform/dinput/SdlPads.h"

#include <SDL.h>

#include <cstring>

#include "platform/os/PlatformLog.h"
#include "platform/os/TextEncoding.h"

namespace platform::input {

namespace {

// SDL stays up for the rest of the process once a pad list was asked for.
class SdlGameControllers {
public:
    SdlGameControllers()
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Ctrl+C and kill must still end the game: SDL would otherwise turn
        // them into quit events that nobody reads.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        m_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!m_started) {
            PlatformLog("SDL game controllers unavailable, playing without a pad: %s", SDL_GetError());
            return;
        }
        // Pads are read by their state; nobody takes SDL's events, so none
        // may pile up in its queue.
        SDL_JoystickEventState(SDL_IGNORE);
        SDL_GameControllerEventState(SDL_IGNORE);
    }
    ~SdlGameControllers()
    {
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SdlGameControllers(const SdlGameControllers&) = delete;
    SdlGameControllers& operator=(const SdlGameControllers&) = delete;

    bool Started() const { return m_started; }

private:
    bool m_started = false;
};

GUID ToGuid(const SDL_JoystickGUID& sdlGuid)
{
    static_assert(sizeof(GUID) == sizeof(sdlGuid.data));
    GUID guid;
    std::memcpy(&guid, sdlGuid.data, sizeof guid);
    return guid;
}

} // namespace

bool StartSdlPads()
{
    static SdlGameControllers controllers;
    return controllers.Started();
}

std::vector<AttachedPad> ListAttachedPads()
{
    std::vector<AttachedPad> pads;
    if (!StartSdlPads())
        return pads;
    SDL_JoystickUpdate(); // takes in pads attached since the last look
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index))
            continue;
        AttachedPad pad;
        pad.deviceIndex = index;
        pad.product = ToGuid(SDL_JoystickGetDeviceGUID(index));
        pad.instance = pad.product;
        for (const AttachedPad& earlier : pads) {
            if (std::memcmp(&earlier.product, &pad.product, sizeof(GUID)) == 0)
                ++pad.instance.Data4[7];
        }
        const char* name = SDL_GameControllerNameForIndex(index);
        pad.name = Utf8ToCp932(name != nullptr ? name : "Game controller");
        pads.push_back(std::move(pad));
    }
    return pads;
}

} // namespace platform::input
