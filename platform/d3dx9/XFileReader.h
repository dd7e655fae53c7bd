// Reading the packed member values of an X-file data object, every read
// checked against the bytes present.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx9/D3DX9Math.h"
#include "platform/d3dx9/XFileSyntax.h"

namespace xfile {

class Reader {
public:
    explicit Reader(const Object& object) : m_data(object.Resolved().data) {}

    bool Ok() const { return m_ok; }

    DWORD Dword() { return Read<DWORD>(); }
    WORD Word() { return Read<WORD>(); }
    float Float() { return Read<float>(); }

    std::string String()
    {
        const auto end = std::find(m_data.begin() + static_cast<long>(m_at), m_data.end(), 0);
        if (end == m_data.end()) {
            m_ok = false;
            return {};
        }
        std::string text(m_data.begin() + static_cast<long>(m_at), end);
        m_at = static_cast<size_t>(end - m_data.begin()) + 1;
        return text;
    }

    D3DXVECTOR3 Vector()
    {
        const float x = Float(), y = Float(), z = Float();
        return {x, y, z};
    }

    D3DXMATRIX Matrix()
    {
        D3DXMATRIX matrix;
        for (auto& row : matrix.m) {
            for (float& value : row)
                value = Float();
        }
        return matrix;
    }

    // A count of values of at least `bytes` each that must fit in what is left.
    bool Fits(DWORD count, size_t bytes)
    {
        m_ok = m_ok && count <= (m_data.size() - m_at) / bytes;
        return m_ok;
    }

private:
    template <class T>
    T Read()
    {
        T value{};
        if (m_data.size() - m_at < sizeof(T)) {
            m_ok = false;
            return value;
        }
        std::memcpy(&value, &m_data[m_at], sizeof(T));
        m_at += sizeof(T);
        return value;
    }

    const std::vector<uint8_t>& m_data;
    size_t m_at = 0;
    bool m_ok = true;
};

// The object's template name, the one a reference child names too.
inline const std::string& TypeName(const Object& object) { return object.Resolved().type->name; }

} // namespace xfile
