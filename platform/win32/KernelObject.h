// What a HANDLE names inside the platform layer: events, threads and files
// share one base so that CloseHandle and the wait functions accept them all.
// Not for game code.
#pragma once

#include <atomic>

#include "platform/win32/Types.h"

namespace platform {

struct KernelObject {
    virtual ~KernelObject() = default;
    std::atomic<int> references{1};
    bool signalled = false;  // guarded by the wait lock of Sync.cpp
    bool manualReset = true; // threads stay signalled once finished
};

// The object behind a handle; null for a null or invalid handle.
inline KernelObject* KernelObjectFromHandle(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return static_cast<KernelObject*>(handle);
}

} // namespace platform
