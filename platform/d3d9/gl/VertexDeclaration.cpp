/*
 * Keeps a copy of the application's vertex elements beside the GL layout derived from them. Two
 * counts decide its lifetime: references held by the application and bindings, and the object goes
 * when both are zero.
 */
#include "platform/d3d9/gl/VertexDeclaration.h"

namespace platform::d3d9 {

VertexDeclaration::VertexDeclaration(Device& device) : m_device(&device)
{
    device.AddRef();
}

HRESULT VertexDeclaration::Create(Device& device, const D3DVERTEXELEMENT9* elements, VertexDeclaration** declaration)
{
    if (elements == nullptr || declaration == nullptr)
        return D3DERR_INVALIDCALL;
    auto* made = new VertexDeclaration(device);
    if (!LayoutFromDeclaration(elements, &made->m_layout)) {
        made->Release();
        return D3DERR_INVALIDCALL;
    }
    int count = 0;
    // This search for the end has no bound of its own; it relies on LayoutFromDeclaration having
    // found the end marker within the allowed length.
    while (elements[count].Stream != 0xFF)
        ++count;
    made->m_elements.assign(elements, elements + count + 1);
    *declaration = made;
    return D3D_OK;
}

ULONG VertexDeclaration::Release()
{
    const ULONG left = --m_references;
    if (left == 0) {
        // Read before the delete, because the device is released after this object may be gone.
        Device* device = m_device;
        if (m_bindings == 0)
            delete this;
        device->Release();
    }
    return left;
}

void VertexDeclaration::Unbind()
{
    if (--m_bindings == 0 && m_references == 0)
        delete this;
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device)
{
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (count == nullptr)
        return D3DERR_INVALIDCALL;
    *count = static_cast<UINT>(m_elements.size());
    // The caller's array must hold *count elements, the end marker included; a null array just
    // asks for the count.
    if (elements != nullptr)
        std::copy(m_elements.begin(), m_elements.end(), elements);
    return D3D_OK;
}

} // namespace platform::d3d9
