// IDirectSound8 over a SoundDevice: makes the primary and secondary buffers.
#pragma once

#include <atomic>
#include <memory>

#include "platform/dsound/DSound.h"
#include "platform/dsound/SoundDevice.h"

namespace platform::sound {

class DirectSoundObject final : public IDirectSound8 {
public:
    explicit DirectSoundObject(std::shared_ptr<SoundDevice> device);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, LPVOID outer) override;
    HRESULT GetCaps(DSCAPS* caps) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

    SoundDevice& Device() { return *m_device; }

private:
    ~DirectSoundObject() override = default;

    const std::shared_ptr<SoundDevice> m_device;
    std::atomic<ULONG> m_references{1};
};

} // namespace platform::sound
