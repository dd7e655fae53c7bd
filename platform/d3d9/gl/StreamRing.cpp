/*
 * Hands out space in one GL buffer from front to back, with m_position marking the end of the last
 * write. Create must come before Write.
 */
#include "platform/d3d9/gl/StreamRing.h"

#include <cstring>

namespace platform::d3d9 {

void StreamRing::Create(GLenum target, GLsizeiptr size)
{
    m_target = target;
    m_size = size;
    m_position = 0;
    glGenBuffers(1, &m_name);
    glBindBuffer(target, m_name);
    glBufferData(target, size, nullptr, GL_STREAM_DRAW);
}

void StreamRing::Destroy()
{
    glDeleteBuffers(1, &m_name);
    m_name = 0;
}

GLintptr StreamRing::Write(const void* data, GLsizeiptr size, GLsizeiptr alignment)
{
    // Rounds up to the next multiple: position 10 with alignment 4 gives 12.
    GLintptr offset = (m_position + alignment - 1) / alignment * alignment;
    if (offset + size > m_size) {
        // Fresh storage: draws still reading the old one keep it.
        while (size > m_size)
            m_size *= 2;
        glBufferData(m_target, m_size, nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    // Unsynchronized mapping relies on the range lying past everything written to the current
    // storage, so no pending draw reads from it.
    void* target = glMapBufferRange(m_target, offset, size,
                                    GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (target != nullptr) {
        std::memcpy(target, data, static_cast<size_t>(size));
        glUnmapBuffer(m_target);
    } else {
        glBufferSubData(m_target, offset, size, data);
    }
    m_position = offset + size;
    return offset;
}

} // namespace platform::d3d9
