/*
 * Keeps the contents of vertex and index buffers in system memory and brings them to OpenGL on
 * demand. Lock hands out pointers into that memory and widens one dirty range; Prepare creates the
 * GL buffer at its first use, uploads the range and empties it. Both kinds share this code and
 * differ in their GL target, description and creation checks.
 */
#include "platform/d3d9/gl/Buffers.h"

#include <algorithm>

#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

// Larger buffers than this are refused rather than allocated.
constexpr UINT kMaxBufferLength = 256u << 20;

} // namespace

template <class Interface>
Buffer<Interface>::~Buffer()
{
    // A buffer that was never prepared has no GL name, so it needs no context here.
    if (m_name == 0)
        return;
    this->OwnerDevice().MakeCurrent();
    // GL may hand out a deleted name again, so the state tracker is told before the name goes.
    this->OwnerDevice().Gl().Forget(m_name);
    glDeleteBuffers(1, &m_name);
}

template <class Interface>
bool Buffer<Interface>::Allocate(UINT length)
{
    if (length == 0 || length > kMaxBufferLength) {
        PlatformLog("d3d9: buffer of %u bytes refused", length);
        return false;
    }
    m_bytes.assign(length, 0);
    return true;
}

template <class Interface>
HRESULT Buffer<Interface>::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    const UINT length = Length();
    // A size of 0 means everything from offset on: with 100 bytes and offset 40 it becomes 60.
    if (size == 0 && offset <= length)
        size = length - offset;
    // Comparing with length - offset, after offset itself is checked, avoids the wrap that offset
    // + size could have.
    if (data == nullptr || offset > length || size > length - offset)
        return D3DERR_INVALIDCALL;
    *data = m_bytes.data() + offset;
    ++m_locks;
    if ((flags & D3DLOCK_READONLY) == 0 && size > 0) {
        // Equal ends mean nothing is dirty. Otherwise the range grows to cover both locks and the
        // gap between: 0 to 16 and then 64 to 80 gives 0 to 80.
        const bool clean = m_dirtyBegin == m_dirtyEnd;
        m_dirtyBegin = clean ? offset : std::min(m_dirtyBegin, offset);
        m_dirtyEnd = clean ? offset + size : std::max(m_dirtyEnd, offset + size);
    }
    return D3D_OK;
}

template <class Interface>
HRESULT Buffer<Interface>::Unlock()
{
    if (m_locks == 0)
        return D3DERR_INVALIDCALL;
    --m_locks;
    return D3D_OK;
}

template <class Interface>
GLuint Buffer<Interface>::Prepare()
{
    GlState& gl = this->OwnerDevice().Gl();
    const GLenum target = Target();
    const bool created = m_name == 0;
    if (created)
        glGenBuffers(1, &m_name);
    if (created || m_dirtyBegin != m_dirtyEnd) {
        if (target == GL_ARRAY_BUFFER)
            gl.BindArrayBuffer(m_name);
        else
            gl.BindElementBuffer(m_name);
        // A new GL buffer has no storage yet, and glBufferSubData needs some, so the first upload
        // sends everything.
        if (created || (m_dirtyBegin == 0 && m_dirtyEnd == Length()))
            glBufferData(target, Length(), m_bytes.data(), GL_DYNAMIC_DRAW);
        else
            glBufferSubData(target, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_bytes.data() + m_dirtyBegin);
        m_dirtyBegin = m_dirtyEnd = 0;
    }
    return m_name;
}

// The member bodies are in this source file, so both instances have to be made here for other
// files to link.
template class Buffer<IDirect3DVertexBuffer9>;
template class Buffer<IDirect3DIndexBuffer9>;

HRESULT VertexBuffer::Create(Device& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, VertexBuffer** buffer)
{
    if (buffer == nullptr || pool > D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    auto* made = new VertexBuffer(device, usage, fvf, pool);
    if (!made->Allocate(length)) {
        // Nothing has reached GL yet, so the destructor returns early.
        made->Release();
        return D3DERR_INVALIDCALL;
    }
    *buffer = made;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_usage, Pool(), Length(), m_fvf};
    return D3D_OK;
}

HRESULT IndexBuffer::Create(Device& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IndexBuffer** buffer)
{
    // Indices are 16 or 32 bits wide; other formats are refused before anything is allocated.
    if (buffer == nullptr || pool > D3DPOOL_SCRATCH || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    auto* made = new IndexBuffer(device, usage, format, pool);
    if (!made->Allocate(length)) {
        made->Release();
        return D3DERR_INVALIDCALL;
    }
    *buffer = made;
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
        return D3DERR_INVALIDCALL;
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_usage, Pool(), Length()};
    return D3D_OK;
}

} // namespace platform::d3d9
