#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/d3dx9/VertexLayout.h"
#include "platform/win32/ComObject.h"

namespace {

class Mesh final : public ComObject<ID3DXMesh> {
public:
    Mesh(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device)
        : m_options(options), m_fvf(fvf), m_layout(LayoutOfFVF(fvf)), m_device(device),
          m_vertices(static_cast<size_t>(vertices) * m_layout.stride), m_vertexCount(vertices),
          m_indices(static_cast<size_t>(faces) * 3), m_attributes(faces)
    {
        if (m_device != nullptr)
            m_device->AddRef();
    }

    ~Mesh() override
    {
        if (m_device != nullptr)
            m_device->Release();
    }

    DWORD GetNumFaces() override { return static_cast<DWORD>(m_attributes.size()); }
    DWORD GetNumVertices() override { return m_vertexCount; }
    DWORD GetFVF() override { return m_fvf; }
    DWORD GetNumBytesPerVertex() override { return m_layout.stride; }
    DWORD GetOptions() override { return m_options; }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (device == nullptr || m_device == nullptr)
            return D3DERR_INVALIDCALL;
        *device = m_device;
        m_device->AddRef();
        return D3D_OK;
    }

    HRESULT DrawSubset(DWORD attributeId) override
    {
        if (m_device == nullptr)
            return D3DERR_INVALIDCALL;
        if (m_tableDirty)
            BuildAttributeTable();
        for (const D3DXATTRIBUTERANGE& range : m_table) {
            if (range.AttribId != attributeId || range.FaceCount == 0)
                continue;
            HRESULT result = m_device->SetFVF(m_fvf);
            if (SUCCEEDED(result))
                result = m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, m_vertexCount, range.FaceCount,
                                                          &m_indices[range.FaceStart * 3], D3DFMT_INDEX32,
                                                          m_vertices.data(), m_layout.stride);
            if (FAILED(result))
                return result;
        }
        return D3D_OK;
    }

    HRESULT LockVertexBuffer(DWORD, void** data) override { return Expose(m_vertices.data(), data); }
    HRESULT UnlockVertexBuffer() override { return D3D_OK; }
    HRESULT LockIndexBuffer(DWORD, void** data) override { return Expose(m_indices.data(), data); }
    HRESULT UnlockIndexBuffer() override { return D3D_OK; }

    HRESULT LockAttributeBuffer(DWORD, DWORD** data) override
    {
        if (data == nullptr)
            return D3DERR_INVALIDCALL;
        *data = m_attributes.data();
        m_tableDirty = true;
        return D3D_OK;
    }
    HRESULT UnlockAttributeBuffer() override { return D3D_OK; }

    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* ranges, DWORD* count) override
    {
        if (count == nullptr)
            return D3DERR_INVALIDCALL;
        if (m_tableDirty)
            BuildAttributeTable();
        if (ranges != nullptr)
            std::copy(m_table.begin(), m_table.end(), ranges);
        *count = static_cast<DWORD>(m_table.size());
        return D3D_OK;
    }

    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override
    {
        if (clone == nullptr || (fvf & D3DFVF_POSITION_MASK) != (m_fvf & D3DFVF_POSITION_MASK))
            return D3DERR_INVALIDCALL;
        auto* copy = new Mesh(GetNumFaces(), m_vertexCount, options, fvf, device != nullptr ? device : m_device);
        copy->m_indices = m_indices;
        copy->m_attributes = m_attributes;
        const VertexLayout& to = copy->m_layout;
        for (DWORD v = 0; v < m_vertexCount; ++v) {
            const uint8_t* source = &m_vertices[static_cast<size_t>(v) * m_layout.stride];
            uint8_t* target = &copy->m_vertices[static_cast<size_t>(v) * to.stride];
            std::memcpy(target, source, 3 * sizeof(float));
            const auto element = [&](int from, int into, UINT bytes) {
                if (from >= 0 && into >= 0)
                    std::memcpy(target + into, source + from, bytes);
            };
            element(m_layout.normal, to.normal, 12);
            element(m_layout.diffuse, to.diffuse, 4);
            element(m_layout.specular, to.specular, 4);
            element(m_layout.texCoords, to.texCoords, std::min(m_layout.texBytes, to.texBytes));
        }
        *clone = copy;
        return D3D_OK;
    }

private:
    template <class T>
    static HRESULT Expose(T* memory, void** data)
    {
        if (data == nullptr)
            return D3DERR_INVALIDCALL;
        *data = memory;
        return D3D_OK;
    }

    // One range per run of faces with the same attribute.
    void BuildAttributeTable()
    {
        m_table.clear();
        for (DWORD face = 0; face < m_attributes.size(); ++face) {
            if (m_table.empty() || m_table.back().AttribId != m_attributes[face])
                m_table.push_back({m_attributes[face], face, 0, 0, m_vertexCount});
            ++m_table.back().FaceCount;
        }
        m_tableDirty = false;
    }

    DWORD m_options;
    DWORD m_fvf;
    VertexLayout m_layout;
    IDirect3DDevice9* m_device;
    std::vector<uint8_t> m_vertices;
    DWORD m_vertexCount;
    std::vector<DWORD> m_indices;
    std::vector<DWORD> m_attributes;
    std::vector<D3DXATTRIBUTERANGE> m_table;
    bool m_tableDirty = true;
};

} // namespace

HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh)
{
    if (mesh == nullptr || (fvf & D3DFVF_POSITION_MASK) == 0)
        return D3DERR_INVALIDCALL;
    *mesh = new Mesh(faces, vertices, options, fvf, device);
    return D3D_OK;
}
