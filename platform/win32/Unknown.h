// The reference-counting root of the COM-style interfaces (Direct3D and its
// resources): plain C++ classes with virtual methods, released to zero to
// destroy.
#pragma once

#include "platform/win32/Types.h"

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects are destroyed by Release, never through delete.
    virtual ~IUnknown() = default;
};
