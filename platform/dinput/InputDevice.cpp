/*
 * Carries out the calls common to the devices and leaves the device-specific part to virtual
 * hooks. SetDataFormat must succeed before Acquire, and Acquire before Poll or GetDeviceState;
 * m_formatSet and m_acquired record how far the caller has got. Unacquire keeps the format, so the
 * device can be acquired again without setting it anew.
 */
#include "platform/dinput/InputDevice.h"

#include <cstring>

namespace platform::input {

namespace {

// True when exactly one of the two flags is set; both or neither gives false.
bool IsOneOf(DWORD flags, DWORD a, DWORD b) { return ((flags & a) != 0) != ((flags & b) != 0); }

// Clears a block the caller sized, keeps its size and lets fill describe it.
template <typename Block, typename Fill>
HRESULT FillSizedBlock(Block* block, Fill fill)
{
    if (block == nullptr || block->dwSize != sizeof(Block))
        return DIERR_INVALIDPARAM;
    std::memset(block, 0, sizeof *block);
    block->dwSize = sizeof *block;
    fill(block);
    return DI_OK;
}

} // namespace

HRESULT InputDevice::GetCapabilities(DIDEVCAPS* caps)
{
    return FillSizedBlock(caps, [this](DIDEVCAPS* block) { DescribeCaps(block); });
}

HRESULT InputDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, LPVOID context, DWORD types)
{
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    size_t count = 0;
    const DeviceObject* objects = Objects(&count);
    for (size_t i = 0; i < count; ++i) {
        // The mask keeps instance bits out of the match: an absolute axis of type 0x202 shares bit
        // 0x02 with DIDFT_AXIS (0x03) and is listed.
        if (types != DIDFT_ALL && (objects[i].type & types & 0xFF) == 0)
            continue;
        DIDEVICEOBJECTINSTANCEA object{};
        object.dwSize = sizeof object;
        object.dwOfs = objects[i].offset;
        object.dwType = objects[i].type;
        // Copying at most 259 characters into a zeroed block keeps the name terminated; a longer
        // one is cut.
        std::strncpy(object.tszName, objects[i].name, sizeof object.tszName - 1);
        if (callback(&object, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT InputDevice::SetDataFormat(const DIDATAFORMAT* format)
{
    if (m_acquired)
        return DIERR_ACQUIRED;
    if (format == nullptr || format->dwDataSize != m_format.dwDataSize || format->dwFlags != m_format.dwFlags)
        return DIERR_INVALIDPARAM;
    m_formatSet = true;
    return DI_OK;
}

HRESULT InputDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (window == nullptr || !IsOneOf(flags, DISCL_EXCLUSIVE, DISCL_NONEXCLUSIVE) ||
        !IsOneOf(flags, DISCL_FOREGROUND, DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    return DI_OK;
}

HRESULT InputDevice::Acquire()
{
    if (!m_formatSet)
        return DIERR_INVALIDPARAM;
    // A repeated Acquire still counts as success, but skips the attachment check and does not run
    // OnAcquired again.
    if (m_acquired)
        return S_FALSE;
    if (HRESULT attached = CheckAttached(); FAILED(attached))
        return attached;
    m_acquired = true;
    // The flag is set before this call, so IsAcquired is already true inside the hook.
    OnAcquired();
    return DI_OK;
}

HRESULT InputDevice::Unacquire()
{
    if (!m_acquired)
        return DI_NOEFFECT;
    m_acquired = false;
    return DI_OK;
}

HRESULT InputDevice::Poll()
{
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    return Update();
}

HRESULT InputDevice::GetDeviceState(DWORD size, LPVOID state)
{
    // The size is checked before anything is written, because ReadState gets no size and writes
    // the whole block.
    if (state == nullptr || size != m_format.dwDataSize)
        return DIERR_INVALIDPARAM;
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    ReadState(state);
    return DI_OK;
}

HRESULT InputDevice::GetDeviceInfo(DIDEVICEINSTANCEA* instance)
{
    return FillSizedBlock(instance, [this](DIDEVICEINSTANCEA* block) { Describe(block); });
}

} // namespace platform::input
