// Reference counting shared by the device's resources. The application's
// references keep the object and its device alive; the device's bindings (a
// texture set on a stage, a buffer on a stream) keep only the object alive,
// so that releasing a bound resource and then the device frees both.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/gl/Device.h"

namespace platform::d3d9 {

template <class Interface>
class Resource : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            Device* device = m_device;
            device->ResourceReleased(m_pool);
            // Deleting first keeps the device (and its GL context) alive
            // while the object frees its GL names.
            if (m_bindings == 0)
                delete this;
            device->Release();
        }
        return left;
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (device == nullptr)
            return D3DERR_INVALIDCALL;
        m_device->AddRef();
        *device = m_device;
        return D3D_OK;
    }

    void Bind() { ++m_bindings; }
    void Unbind()
    {
        if (--m_bindings == 0 && m_references == 0)
            delete this;
    }

    Device& OwnerDevice() const { return *m_device; }
    D3DPOOL Pool() const { return m_pool; }

protected:
    Resource(Device& device, D3DPOOL pool) : m_device(&device), m_pool(pool)
    {
        device.AddRef();
        device.ResourceCreated(pool);
    }
    // An object owned by another (a texture's level, the back buffer): it
    // holds no device reference and its owner answers for its references.
    struct Owned {};
    Resource(Device& device, D3DPOOL pool, Owned) : m_device(&device), m_pool(pool) {}
    ~Resource() override = default;

private:
    Device* m_device;
    D3DPOOL m_pool;
    ULONG m_references = 1;
    ULONG m_bindings = 0;
};

} // namespace platform::d3d9
