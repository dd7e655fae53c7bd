#include "platform/d3d9/gl/Buffers.h"

#include <algorithm>

#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

// Larger buffers than this are refused rather than allocated.
constexpr UINT kMaxBufferLength = 256u << 20;

} // namespace

bool BufferStorage::Allocate(UINT length)
{
    if (length == 0 || length > kMaxBufferLength)
        return false;
    m_bytes.assign(length, 0);
    m_dirtyBegin = 0;
    m_dirtyEnd = length;
    return true;
}

void BufferStorage::Free(GlState& gl)
{
    if (m_name != 0) {
        gl.Forget(m_name);
        glDeleteBuffers(1, &m_name);
    }
}

HRESULT BufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    const UINT length = Length();
    if (size == 0 && offset <= length)
        size = length - offset;
    if (data == nullptr || offset > length || size > length - offset)
        return D3DERR_INVALIDCALL;
    *data = m_bytes.data() + offset;
    ++m_locks;
    if ((flags & D3DLOCK_READONLY) == 0 && size > 0) {
        if (m_dirtyBegin == m_dirtyEnd) {
            m_dirtyBegin = offset;
            m_dirtyEnd = offset + size;
        } else {
            m_dirtyBegin = std::min(m_dirtyBegin, offset);
            m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
        }
    }
    return D3D_OK;
}

HRESULT BufferStorage::Unlock()
{
    if (m_locks == 0)
        return D3DERR_INVALIDCALL;
    --m_locks;
    return D3D_OK;
}

GLuint BufferStorage::Prepare(GlState& gl, GLenum target)
{
    if (m_name == 0) {
        glGenBuffers(1, &m_name);
        m_dirtyBegin = 0;
        m_dirtyEnd = Length();
    }
    if (m_dirtyBegin != m_dirtyEnd) {
        if (target == GL_ARRAY_BUFFER)
            gl.BindArrayBuffer(m_name);
        else
            gl.BindElementBuffer(m_name);
        if (m_dirtyBegin == 0 && m_dirtyEnd == Length())
            glBufferData(target, Length(), m_bytes.data(), GL_DYNAMIC_DRAW);
        else
            glBufferSubData(target, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_bytes.data() + m_dirtyBegin);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    return m_name;
}

VertexBuffer::VertexBuffer(Device& device, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Resource(device, pool), m_usage(usage), m_fvf(fvf)
{
}

VertexBuffer::~VertexBuffer()
{
    OwnerDevice().MakeCurrent();
    m_storage.Free(OwnerDevice().Gl());
}

HRESULT VertexBuffer::Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer)
{
    if (buffer == nullptr || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    auto* made = new VertexBuffer(device, usage, fvf, pool);
    if (!made->m_storage.Allocate(length)) {
        made->Release();
        PlatformLog("d3d9: vertex buffer of %u bytes refused", length);
        return D3DERR_INVALIDCALL;
    }
    *buffer = made;
    return D3D_OK;
}

HRESULT VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return m_storage.Lock(offset, size, data, flags);
}

HRESULT VertexBuffer::Unlock() { return m_storage.Unlock(); }

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_usage, Pool(), m_storage.Length(), m_fvf};
    return D3D_OK;
}

GLuint VertexBuffer::Prepare() { return m_storage.Prepare(OwnerDevice().Gl(), GL_ARRAY_BUFFER); }

IndexBuffer::IndexBuffer(Device& device, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource(device, pool), m_usage(usage), m_format(format)
{
}

IndexBuffer::~IndexBuffer()
{
    OwnerDevice().MakeCurrent();
    m_storage.Free(OwnerDevice().Gl());
}

HRESULT IndexBuffer::Create(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IndexBuffer** buffer)
{
    if (buffer == nullptr || pool > D3DPOOL_SCRATCH || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    auto* made = new IndexBuffer(device, usage, format, pool);
    if (!made->m_storage.Allocate(length)) {
        made->Release();
        PlatformLog("d3d9: index buffer of %u bytes refused", length);
        return D3DERR_INVALIDCALL;
    }
    *buffer = made;
    return D3D_OK;
}

HRESULT IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    return m_storage.Lock(offset, size, data, flags);
}

HRESULT IndexBuffer::Unlock() { return m_storage.Unlock(); }

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, Pool(), m_storage.Length()};
    return D3D_OK;
}

GLuint IndexBuffer::Prepare() { return m_storage.Prepare(OwnerDevice().Gl(), GL_ELEMENT_ARRAY_BUFFER); }

} // namespace platform::d3d9
