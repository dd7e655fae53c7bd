// Pointers in slots whose indices stay stable while objects come and go: a
// freed index is reused before the array grows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

template <typename T>
class IndexSlotPool {
public:
    // Reuses the most recently freed index, else appends.
    int32_t Add(T* object)
    {
        if (m_free.empty())
            return Append(object);
        const int32_t index = m_free.back();
        m_free.pop_back();
        m_slots[index] = object;
        return index;
    }
    // Reuses the lowest free index, else appends.
    int32_t AddLowestFree(T* object)
    {
        if (m_free.empty())
            return Append(object);
        const auto lowest = std::min_element(m_free.begin(), m_free.end());
        const int32_t index = *lowest;
        m_free.erase(lowest);
        m_slots[index] = object;
        return index;
    }
    // Always a new slot at the end.
    int32_t Append(T* object)
    {
        m_slots.push_back(object);
        return static_cast<int32_t>(m_slots.size()) - 1;
    }
    // Empties the slot; its index goes to the back of the free list.
    void Free(int32_t index)
    {
        m_slots[index] = nullptr;
        m_free.push_back(index);
    }
    void Clear()
    {
        m_slots.clear();
        m_free.clear();
    }

    // Null for an empty slot.
    T* operator[](int32_t index) const { return m_slots[index]; }
    int32_t Count() const { return static_cast<int32_t>(m_slots.size()); }
    int32_t FreeCount() const { return static_cast<int32_t>(m_free.size()); }
    bool HasLive() const { return m_slots.size() > m_free.size(); }

private:
    std::vector<T*> m_slots;
    std::vector<int32_t> m_free; // most recently freed at the back
};
