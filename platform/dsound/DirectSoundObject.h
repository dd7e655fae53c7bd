// IDirectSound8 over a SoundDevice: makes the primary and secondary buffers.
#pragma once

#include <memory>

#include "platform/dsound/DSound.h"
#include "platform/dsound/SoundDevice.h"
#include "platform/win32/ComObject.h"

namespace platform::sound {

// Each buffer receives its own shared_ptr to the device, so buffers can outlive this object.
class DirectSoundObject final : public ComObject<IDirectSound8> {
public:
    explicit DirectSoundObject(std::shared_ptr<SoundDevice> device);

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, LPVOID outer) override;
    HRESULT GetCaps(DSCAPS* caps) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    // The reference is good only while something still holds the device, such as this object or
    // one of its buffers.
    SoundDevice& Device() { return *m_device; }

private:
    ~DirectSoundObject() override = default;

    const std::shared_ptr<SoundDevice> m_device;
};

} // namespace platform::sound
