/*
 * Keeps a triangle mesh in plain memory behind the ID3DXMesh interface and draws it by handing
 * that memory to the device. Locks return pointers straight into the vectors, so unlocking has
 * nothing to copy back. Locking the attributes marks the range table stale, and DrawSubset or
 * GetAttributeTable rebuilds it before reading it. Cloning carries the vertices over to another
 * layout by matching declaration elements and leaves the source mesh as it was. D3DXCreateMeshFVF
 * and both kinds of clone go through the same constructor, which starts vertices, indices and
 * attributes at zero.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/win32/ComObject.h"

namespace {

// The element of a declaration with that usage and index, null when none.
const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& declaration, BYTE usage, BYTE index)
{
    for (const D3DVERTEXELEMENT9& element : declaration) {
        // The stream test also passes over the end marker, whose stream is 0xFF. The marker's
        // usage and index are 0, so it could otherwise be taken for a position.
        if (element.Stream == 0 && element.Usage == usage && element.UsageIndex == index)
            return &element;
    }
    return nullptr;
}

class Mesh final : public ComObject<ID3DXMesh> {
public:
    // A vertex format of 0 draws through the declaration.
    Mesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration, DWORD fvf,
         IDirect3DDevice9* device)
        : m_options(options), m_fvf(fvf), m_declaration(declaration, declaration + D3DXGetDeclLength(declaration) + 1),
          m_stride(D3DXGetDeclVertexSize(declaration, 0)), m_device(device),
          m_vertices(static_cast<size_t>(vertices) * m_stride), m_vertexCount(vertices),
          m_indices(static_cast<size_t>(faces) * 3), m_attributes(faces)
    {
        // A mesh may have no device: it can still be locked and cloned, while DrawSubset and
        // GetDevice return D3DERR_INVALIDCALL. The destructor gives back the reference taken here.
        if (m_device != nullptr)
            m_device->AddRef();
    }

    ~Mesh() override
    {
        if (m_drawDeclaration != nullptr)
            m_drawDeclaration->Release();
        if (m_device != nullptr)
            m_device->Release();
    }

    DWORD GetNumFaces() override { return static_cast<DWORD>(m_attributes.size()); }
    DWORD GetNumVertices() override { return m_vertexCount; }
    DWORD GetFVF() override { return m_fvf; }
    DWORD GetNumBytesPerVertex() override { return m_stride; }

    HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override
    {
        if (declaration == nullptr)
            return D3DERR_INVALIDCALL;
        // The end marker is copied too, so the caller can find the length with D3DXGetDeclLength.
        std::copy(m_declaration.begin(), m_declaration.end(), declaration);
        return D3D_OK;
    }
    DWORD GetOptions() override { return m_options; }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (device == nullptr || m_device == nullptr)
            return D3DERR_INVALIDCALL;
        *device = m_device;
        // The caller gets a reference of its own and must release it.
        m_device->AddRef();
        return D3D_OK;
    }

    HRESULT DrawSubset(DWORD attributeId) override
    {
        if (m_device == nullptr)
            return D3DERR_INVALIDCALL;
        if (m_tableDirty)
            BuildAttributeTable();
        // An attribute may own several ranges: faces with attributes 0, 0, 1, 0 give three ranges,
        // and DrawSubset(0) then makes two draws, for faces 0 to 1 and for face 3. An id without a
        // range draws nothing and still returns D3D_OK.
        for (const D3DXATTRIBUTERANGE& range : m_table) {
            if (range.AttribId != attributeId || range.FaceCount == 0)
                continue;
            HRESULT result = SetVertexFormat();
            // FaceStart counts faces while m_indices holds three entries for each, so a range that
            // starts at face 3 begins at index 9.
            if (SUCCEEDED(result))
                result = m_device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, m_vertexCount, range.FaceCount,
                                                          &m_indices[range.FaceStart * 3], D3DFMT_INDEX32,
                                                          m_vertices.data(), m_stride);
            if (FAILED(result))
                return result;
        }
        return D3D_OK;
    }

    // The lock flags are ignored. The pointer stays good for the life of the mesh, because the
    // vectors are not resized once the mesh has been handed out.
    HRESULT LockVertexBuffer(DWORD, void** data) override { return Expose(m_vertices.data(), data); }
    HRESULT UnlockVertexBuffer() override { return D3D_OK; }
    HRESULT LockIndexBuffer(DWORD, void** data) override { return Expose(m_indices.data(), data); }
    HRESULT UnlockIndexBuffer() override { return D3D_OK; }

    HRESULT LockAttributeBuffer(DWORD, DWORD** data) override
    {
        if (data == nullptr)
            return D3DERR_INVALIDCALL;
        *data = m_attributes.data();
        // The caller can change ids through the pointer, so the ranges have to be worked out again
        // at the next use.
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
        // The size of the caller's array is not checked. Call once with null ranges to learn the
        // count, then again with room for that many.
        if (ranges != nullptr)
            std::copy(m_table.begin(), m_table.end(), ranges);
        *count = static_cast<DWORD>(m_table.size());
        return D3D_OK;
    }

    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override
    {
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        // Clone matches elements by usage, so a position of another kind, such as a transformed
        // one, could find no source and come out as zeros.
        if (clone == nullptr || (fvf & D3DFVF_POSITION_MASK) != (m_fvf & D3DFVF_POSITION_MASK) ||
            FAILED(D3DXDeclaratorFromFVF(fvf, declaration)))
            return D3DERR_INVALIDCALL;
        return Clone(options, declaration, fvf, device, clone);
    }

    HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                      ID3DXMesh** clone) override
    {
        // The length leaves out the end marker, so the limit keeps one place for it in the
        // MAX_FVF_DECL_SIZE array that GetDeclaration fills.
        if (clone == nullptr || declaration == nullptr || D3DXGetDeclLength(declaration) >= MAX_FVF_DECL_SIZE)
            return D3DERR_INVALIDCALL;
        const D3DVERTEXELEMENT9* position = nullptr;
        for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i) {
            if (declaration[i].Stream != 0 || D3DXGetDeclTypeSize(declaration[i].Type) == 0)
                return D3DERR_INVALIDCALL;
            if (declaration[i].Usage == D3DDECLUSAGE_POSITION && declaration[i].UsageIndex == 0)
                position = &declaration[i];
        }
        // MeshView::Position and D3DXIntersectSubset read the position from the first bytes of a
        // vertex, without asking the declaration.
        if (position == nullptr || position->Offset != 0)
            return D3DERR_INVALIDCALL;
        return Clone(options, declaration, FVFOfDeclaration(declaration), device, clone);
    }

private:
    // Elements both declarations have (by usage and index) are copied, as
    // far as the smaller of the two types; new ones are zero.
    HRESULT Clone(DWORD options, const D3DVERTEXELEMENT9* declaration, DWORD fvf, IDirect3DDevice9* device,
                  ID3DXMesh** clone)
    {
        // Without a device of its own, the clone shares the one of this mesh.
        auto* copy = new Mesh(GetNumFaces(), m_vertexCount, options, declaration, fvf, device != nullptr ? device : m_device);
        copy->m_indices = m_indices;
        copy->m_attributes = m_attributes;
        for (const D3DVERTEXELEMENT9& into : copy->m_declaration) {
            const D3DVERTEXELEMENT9* from = into.Stream == 0 ? FindElement(m_declaration, into.Usage, into.UsageIndex)
                                                             : nullptr;
            if (from == nullptr)
                continue;
            // From FLOAT3 to FLOAT2 this is 8 bytes and the third component is dropped. From
            // FLOAT2 to FLOAT4 it is also 8, and the last 8 bytes keep the zeros of the new
            // vector.
            const UINT bytes = std::min(D3DXGetDeclTypeSize(from->Type), D3DXGetDeclTypeSize(into.Type));
            for (DWORD v = 0; v < m_vertexCount; ++v) {
                std::memcpy(&copy->m_vertices[static_cast<size_t>(v) * copy->m_stride + into.Offset],
                            &m_vertices[static_cast<size_t>(v) * m_stride + from->Offset], bytes);
            }
        }
        *clone = copy;
        return D3D_OK;
    }

    HRESULT SetVertexFormat()
    {
        if (m_fvf != 0)
            return m_device->SetFVF(m_fvf);
        // Created at the first draw that needs it and kept until the destructor releases it.
        if (m_drawDeclaration == nullptr) {
            const HRESULT result = m_device->CreateVertexDeclaration(m_declaration.data(), &m_drawDeclaration);
            if (FAILED(result))
                return result;
        }
        return m_device->SetVertexDeclaration(m_drawDeclaration);
    }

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
            // The new range starts with no faces and the line below counts the current one. Its
            // vertex range is the whole mesh, not narrowed to the vertices its faces use.
            if (m_table.empty() || m_table.back().AttribId != m_attributes[face])
                m_table.push_back({m_attributes[face], face, 0, 0, m_vertexCount});
            ++m_table.back().FaceCount;
        }
        m_tableDirty = false;
    }

    DWORD m_options;
    DWORD m_fvf;
    std::vector<D3DVERTEXELEMENT9> m_declaration;  // the end marker included
    // Must stay declared before m_vertices: members are initialised in this order, and the size of
    // m_vertices is computed from m_stride.
    UINT m_stride;
    IDirect3DDevice9* m_device;
    IDirect3DVertexDeclaration9* m_drawDeclaration = nullptr;
    std::vector<uint8_t> m_vertices;
    DWORD m_vertexCount;
    std::vector<DWORD> m_indices;
    std::vector<DWORD> m_attributes;
    std::vector<D3DXATTRIBUTERANGE> m_table;
    // Starts true so that a new mesh or clone builds its table at first use.
    bool m_tableDirty = true;
};

} // namespace

// Turns the vertex format into a declaration, from which the constructor takes the stride. The
// indices and attributes start at zero, so the caller fills them through the locks.
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh)
{
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (mesh == nullptr || FAILED(D3DXDeclaratorFromFVF(fvf, declaration)))
        return D3DERR_INVALIDCALL;
    *mesh = new Mesh(faces, vertices, options, declaration, fvf, device);
    return D3D_OK;
}
