// Vertex and index buffers in plain memory for the recording device: their
// bytes can be read back, and every lock is counted on the device.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/d3d9/D3D9.h"
#include "platform/win32/ComObject.h"

// One template serves both buffer kinds: kType selects the description structure in GetDesc and
// the type reported, and so must match Interface.
template <typename Interface, D3DRESOURCETYPE kType>
class MemoryBuffer final : public ComObject<Interface> {
public:
    // The counter belongs to the device and must outlive the buffer, as each successful Lock
    // writes through it.
    MemoryBuffer(UINT size, D3DPOOL pool, int* lockCount) : bytes(size), m_pool(pool), m_lockCount(lockCount) {}

    HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    D3DRESOURCETYPE GetType() override { return kType; }
    // Hands out a pointer straight into bytes, so writes show there at once and resizing the
    // vector would invalidate it. The requested length and flags are ignored.
    HRESULT Lock(UINT offset, UINT, void** data, DWORD) override
    {
        // An offset equal to the size passes: with 64 bytes, 64 is accepted and 65 refused,
        // uncounted.
        if (offset > bytes.size())
            return D3DERR_INVALIDCALL;
        ++*m_lockCount;
        *data = bytes.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override { return D3D_OK; }
    HRESULT GetDesc(typename std::conditional<kType == D3DRTYPE_VERTEXBUFFER, D3DVERTEXBUFFER_DESC,
                                              D3DINDEXBUFFER_DESC>::type* desc) override
    {
        *desc = {};
        desc->Type = kType;
        desc->Pool = m_pool;
        desc->Size = static_cast<UINT>(bytes.size());
        return D3D_OK;
    }

    std::vector<uint8_t> bytes;

private:
    D3DPOOL m_pool;
    int* m_lockCount;
};

using MemoryVertexBuffer = MemoryBuffer<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER>;
using MemoryIndexBuffer = MemoryBuffer<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER>;
