// Vertex and index buffers: the bytes live in system memory where Lock hands
// them out, and reach their GL buffer when a draw next uses them.
#pragma once

#include <vector>

#include "platform/d3d9/gl/Resource.h"

namespace platform::d3d9 {

// What both kinds of buffer share: the bytes, the locks and the upload.
template <class Interface>
class Buffer : public Resource<Interface> {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;

    UINT Length() const { return static_cast<UINT>(m_bytes.size()); }
    // Uploads what changed since the last draw; returns the GL name.
    GLuint Prepare();

protected:
    Buffer(Device& device, DWORD usage, D3DPOOL pool) : Resource<Interface>(device, pool), m_usage(usage) {}
    ~Buffer() override;
    // False for a length of 0 or beyond what is offered.
    bool Allocate(UINT length);
    virtual GLenum Target() const = 0;

    DWORD m_usage;

private:
    std::vector<uint8_t> m_bytes;
    GLuint m_name = 0;
    int m_locks = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
};

class VertexBuffer final : public Buffer<IDirect3DVertexBuffer9> {
public:
    static HRESULT Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    VertexBuffer(Device& device, DWORD usage, DWORD fvf, D3DPOOL pool) : Buffer(device, usage, pool), m_fvf(fvf) {}
    GLenum Target() const override { return GL_ARRAY_BUFFER; }

    DWORD m_fvf;
};

class IndexBuffer final : public Buffer<IDirect3DIndexBuffer9> {
public:
    static HRESULT Create(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IndexBuffer** buffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    D3DFORMAT Format() const { return m_format; }

private:
    IndexBuffer(Device& device, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : Buffer(device, usage, pool), m_format(format)
    {
    }
    GLenum Target() const override { return GL_ELEMENT_ARRAY_BUFFER; }

    D3DFORMAT m_format;
};

} // namespace platform::d3d9
