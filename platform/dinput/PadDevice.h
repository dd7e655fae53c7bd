// A game controller through SDL2's game-controller API, read as an extended
// joystick: left stick lX/lY, right stick lRx/lRy, triggers lZ/lRz, the
// direction pad as POV 0, and buttons A B X Y, shoulders, stick clicks, Back,
// Start, Guide as 0-10. Axes span the range set with DIPROP_RANGE (0..65535
// at first); triggers rest in the middle of it.
#pragma once

#include "platform/dinput/InputDevice.h"
#include "platform/dinput/SdlPads.h"

struct _SDL_GameController;

namespace platform::input {

// The device instance of a pad (dwSize is left as it is).
void DescribeAttachedPad(const AttachedPad& pad, DIDEVICEINSTANCEA* instance);

class PadDevice final : public InputDevice {
public:
    static constexpr int kAxes = 6;

    // Null when SDL cannot open it.
    static PadDevice* Open(const AttachedPad& pad);

    HRESULT GetProperty(DIPROP property, DIPROPHEADER* header) override;
    HRESULT SetProperty(DIPROP property, const DIPROPHEADER* header) override;

private:
    PadDevice(_SDL_GameController* controller, const AttachedPad& pad);
    ~PadDevice() override;

    HRESULT CheckAttached() override;
    HRESULT Update() override;
    void ReadState(void* state) override;
    void Describe(DIDEVICEINSTANCEA* instance) override;
    void DescribeCaps(DIDEVCAPS* caps) override;
    const DeviceObject* Objects(size_t* count) override;

    // The axis an object names, or -1.
    int FindAxis(const DIPROPHEADER& header) const;

    _SDL_GameController* m_controller;
    AttachedPad m_pad;
    LONG m_rangeMin[kAxes];
    LONG m_rangeMax[kAxes];
};

} // namespace platform::input
