// A vertex declaration: the elements as given and the layout drawn from them.
#pragma once

#include <vector>

#include "platform/d3d9/gl/Device.h"
#include "platform/d3d9/gl/VertexLayout.h"

namespace platform::d3d9 {

class VertexDeclaration final : public IDirect3DVertexDeclaration9 {
public:
    static HRESULT Create(Device& device, const D3DVERTEXELEMENT9* elements, VertexDeclaration** declaration);

    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

    // A binding keeps the object alive after the last Release, until the matching Unbind.
    void Bind() { ++m_bindings; }
    void Unbind();
    const VertexLayout& Layout() const { return m_layout; }

private:
    explicit VertexDeclaration(Device& device);
    ~VertexDeclaration() override = default;

    // The constructor takes a reference on the device, given back when m_references reaches zero,
    // even if bindings remain.
    Device* m_device;
    // Starts at 1, the reference that Create hands to its caller.
    ULONG m_references = 1;
    ULONG m_bindings = 0;
    std::vector<D3DVERTEXELEMENT9> m_elements; // D3DDECL_END included
    // Filled once by Create.
    VertexLayout m_layout;
};

} // namespace platform::d3d9
