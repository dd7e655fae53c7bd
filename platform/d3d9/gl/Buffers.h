// Vertex and index buffers: the bytes live in system memory where Lock hands
// them out, and reach their GL buffer when a draw next uses them.
#pragma once

#include <vector>

#include "platform/d3d9/gl/Resource.h"

namespace platform::d3d9 {

// The shared body of both kinds of buffer.
class BufferStorage {
public:
    bool Allocate(UINT length);
    void Free(GlState& gl);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    // Uploads what changed since the last draw; returns the GL name.
    GLuint Prepare(GlState& gl, GLenum target);
    UINT Length() const { return static_cast<UINT>(m_bytes.size()); }
    const uint8_t* Bytes() const { return m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
    GLuint m_name = 0;
    int m_locks = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};

class VertexBuffer final : public Resource<IDirect3DVertexBuffer9> {
public:
    static HRESULT Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    GLuint Prepare();

private:
    VertexBuffer(Device& device, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;

    BufferStorage m_storage;
    DWORD m_usage;
    DWORD m_fvf;
};

class IndexBuffer final : public Resource<IDirect3DIndexBuffer9> {
public:
    static HRESULT Create(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IndexBuffer** buffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    GLuint Prepare();
    D3DFORMAT Format() const { return m_format; }
    UINT Length() const { return m_storage.Length(); }

private:
    IndexBuffer(Device& device, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;

    BufferStorage m_storage;
    DWORD m_usage;
    D3DFORMAT m_format;
};

} // namespace platform::d3d9
