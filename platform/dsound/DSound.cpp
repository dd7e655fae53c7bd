/*
 * Provides the entry points that list outputs, create DirectSound objects and report the sound
 * library's version. Ordinary objects wrap the one shared SoundDevice, while a loopback object
 * gets a device of its own whose mix is pulled by RenderLoopbackMix. Device names are converted
 * from UTF-8 to CP932 on their way out.
 */
#include "platform/dsound/DSound.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/dsound/DirectSoundObject.h"
#include "platform/dsound/LoopbackSound.h"
#include "platform/dsound/SoundDrivers.h"
#include "platform/os/TextEncoding.h"

const GUID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSoundBuffer8 = {0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};

namespace {

using platform::sound::DirectSoundObject;
using platform::sound::SoundDevice;

// The sound library plays the part of every driver's file.
constexpr char kDriverModule[] = "libopenal.so.1";

// Enumerated devices get GUIDs of this family, numbered in Data4[7].
constexpr GUID kDeviceGuidBase = {0x54414D41, 0x534F, 0x554E, {0x44, 0x44, 0x45, 0x56, 0x00, 0x00, 0x00, 0x00}};

std::vector<std::string> OutputDeviceNames()
{
    platform::sound::UseQuietSoundDrivers();
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const char* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    std::vector<std::string> names;
    // The list is a run of zero-terminated names closed by an empty one, so each step skips a name
    // and its terminator.
    for (; list != nullptr && *list != '\0'; list += std::strlen(list) + 1)
        names.emplace_back(list);
    return names;
}

} // namespace

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context)
{
    if (callback == nullptr)
        return DSERR_INVALIDPARAM;
    // The default driver comes first, with a null GUID. A callback that answers FALSE ends the
    // listing, which still counts as success.
    if (!callback(nullptr, "Primary Sound Driver", "", context))
        return DS_OK;
    const std::vector<std::string> names = OutputDeviceNames();
    // The index has to fit the single byte Data4[7]; number 256 would wrap to 0 and repeat the
    // first GUID.
    for (size_t i = 0; i < names.size() && i < 256; ++i) {
        GUID guid = kDeviceGuidBase;
        guid.Data4[7] = static_cast<BYTE>(i);
        // The GUID and the converted name live only for this call, so a callback that wants to
        // keep them must copy them.
        if (!callback(&guid, platform::Utf8ToCp932(names[i]).c_str(), kDriverModule, context))
            break;
    }
    return DS_OK;
}

std::string GetSoundOutputName() { return platform::Utf8ToCp932(SoundDevice::Shared()->GetOutputName()); }

// The device GUID is ignored: whichever is passed, the object uses the shared device.
HRESULT DirectSoundCreate8(const GUID*, IDirectSound8** directSound, LPVOID outer)
{
    if (directSound == nullptr || outer != nullptr)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    std::shared_ptr<SoundDevice> device = SoundDevice::Shared();
    if (!device->IsUsable())
        return DSERR_NODRIVER;
    *directSound = new (std::nothrow) DirectSoundObject(std::move(device));
    return *directSound != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
}

BOOL GetSoundDriverFileVersion(LPCSTR module, DWORD* versionMS, DWORD* versionLS)
{
    if (module == nullptr || std::strcmp(module, kDriverModule) != 0 || versionMS == nullptr || versionLS == nullptr)
        return FALSE;
    // Numbers absent from the version text stay zero. "1.23.1" gives 1, 23, 1, 0, so versionMS is
    // 0x00010017 and versionLS 0x00010000.
    unsigned numbers[4] = {};
    if (std::sscanf(SoundDevice::Shared()->GetLibraryVersion().c_str(), "%u.%u.%u.%u", &numbers[0], &numbers[1],
                    &numbers[2], &numbers[3]) < 1)
        return FALSE;
    *versionMS = MAKELONG(static_cast<WORD>(numbers[1]), static_cast<WORD>(numbers[0]));
    *versionLS = MAKELONG(static_cast<WORD>(numbers[3]), static_cast<WORD>(numbers[2]));
    return TRUE;
}

namespace platform {

HRESULT CreateLoopbackDirectSound(DWORD sampleRate, IDirectSound8** directSound)
{
    if (directSound == nullptr)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    // A new device for each call, separate from the shared one.
    std::shared_ptr<SoundDevice> device = SoundDevice::CreateManual(sampleRate);
    if (!device->IsUsable())
        return DSERR_NODRIVER;
    *directSound = new (std::nothrow) DirectSoundObject(std::move(device));
    return *directSound != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
}

void RenderLoopbackMix(IDirectSound8* directSound, int16_t* out, DWORD frames)
{
    // The cast is unchecked, so the pointer must be a DirectSoundObject, as
    // CreateLoopbackDirectSound returns.
    static_cast<DirectSoundObject*>(directSound)->Device().RenderManual(out, frames);
}

} // namespace platform
