// The reference counting every COM-style object of the platform layer shares:
// made with one reference, deleted when the last one is released.
#pragma once

#include <atomic>
#include <cstring>

#include "platform/win32/Types.h"

inline bool IsEqualGUID(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

template <typename... Interfaces>
class ComObject : public Interfaces... {
public:
    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG remaining = --m_references;
        if (remaining == 0)
            delete this;
        return remaining;
    }

protected:
    ~ComObject() override = default;

private:
    std::atomic<ULONG> m_references{1};
};
