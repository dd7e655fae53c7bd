// Window objects from one block, handed out again as soon as it is free, as
// an allocator is free to: a window built after another was destroyed then
// sits at the freed address. Windows that find the block taken come from the
// heap. Installed while the pool lives.
#pragma once

#include <cstddef>
#include <new>

#include "engine/gui/GuiWindow.h"

class OneBlockWindowPool {
public:
    OneBlockWindowPool() { SetGuiWindowAllocator(&kAllocator); }
    // Destroys the windows still there (one may sit in the block) before the
    // heap is set back.
    ~OneBlockWindowPool()
    {
        DestroyAllGuiWindows();
        SetGuiWindowAllocator(nullptr);
    }
    OneBlockWindowPool(const OneBlockWindowPool&) = delete;
    OneBlockWindowPool& operator=(const OneBlockWindowPool&) = delete;

    static bool Holds(const GuiWindow* window) { return static_cast<const void*>(window) == block; }

private:
    static void* Allocate(size_t size)
    {
        if (taken || size > sizeof block)
            return ::operator new(size);
        taken = true;
        return block;
    }
    static void Release(void* at)
    {
        if (at == block)
            taken = false;
        else
            ::operator delete(at);
    }

    alignas(std::max_align_t) static inline unsigned char block[sizeof(GuiWindow) + 64];
    static inline bool taken = false;
    static constexpr GuiWindowAllocator kAllocator = {Allocate, Release};
};
