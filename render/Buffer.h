// Direct3D vertex and index buffers of a fixed element size and format,
// made in the managed pool (so they survive a device reset) and resized
// with or without their contents.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/gfx/D3DApplication.h"

template <typename Interface>
class CBuffer {
public:
    CBuffer(uint32_t format, int32_t elementSize) : m_format(format), m_elementSize(elementSize) {}
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    virtual ~CBuffer() { Release(); }

    // A new buffer of `count` elements, or null.
    virtual Interface* Create(uint32_t count) = 0;

    // Count 0 releases the buffer. A failed creation or copy keeps the old
    // buffer and answers false.
    bool Resize(uint32_t count, bool keepContents)
    {
        if (count == m_count)
            return true;
        if (count == 0) {
            Release();
            return true;
        }
        Interface* created = Create(count);
        if (created == nullptr)
            return false;
        if (keepContents && m_interface != nullptr && !CopyInto(created, std::min(count, m_count))) {
            created->Release();
            return false;
        }
        Release();
        m_interface = created;
        m_count = count;
        return true;
    }

    Interface* m_interface = nullptr;
    uint32_t m_count = 0;
    uint32_t m_format;    // the FVF of a vertex buffer, the D3DFORMAT of an index buffer
    int32_t m_elementSize; // bytes

private:
    void Release()
    {
        if (m_interface != nullptr)
            m_interface->Release();
        m_interface = nullptr;
        m_count = 0;
    }

    bool CopyInto(Interface* target, uint32_t elements)
    {
        void* from = nullptr;
        void* to = nullptr;
        if (FAILED(m_interface->Lock(0, 0, &from, D3DLOCK_NOSYSLOCK)))
            return false;
        if (FAILED(target->Lock(0, 0, &to, D3DLOCK_NOSYSLOCK))) {
            m_interface->Unlock();
            return false;
        }
        std::memcpy(to, from, static_cast<size_t>(elements) * m_elementSize);
        target->Unlock();
        m_interface->Unlock();
        return true;
    }
};

template <typename Interface>
class CBasicVertexBuffer : public CBuffer<Interface> {
public:
    using CBuffer<Interface>::CBuffer;

    Interface* Create(uint32_t count) override
    {
        IDirect3DDevice9* device = D3D_CurrentDevice();
        Interface* created = nullptr;
        if (device == nullptr || FAILED(device->CreateVertexBuffer(this->m_elementSize * count, 0, this->m_format,
                                                                   D3DPOOL_MANAGED, &created, nullptr)))
            return nullptr;
        return created;
    }
};

template <typename Interface>
class CBasicIndexBuffer : public CBuffer<Interface> {
public:
    using CBuffer<Interface>::CBuffer;

    Interface* Create(uint32_t count) override
    {
        IDirect3DDevice9* device = D3D_CurrentDevice();
        Interface* created = nullptr;
        if (device == nullptr ||
            FAILED(device->CreateIndexBuffer(this->m_elementSize * count, 0, static_cast<D3DFORMAT>(this->m_format),
                                             D3DPOOL_MANAGED, &created, nullptr)))
            return nullptr;
        return created;
    }
};
