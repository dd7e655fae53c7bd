// A GL buffer that draws from user memory stream through: each write goes
// after the previous one, and when the buffer is full it starts over on
// fresh storage, so GL never waits for a draw still reading old data.
#pragma once

#include <epoxy/gl.h>

namespace platform::d3d9 {

class StreamRing {
public:
    // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; the buffer must be
    // bound to it when writing.
    void Create(GLenum target, GLsizeiptr size);
    void Destroy();
    GLuint Name() const { return m_name; }

    // Copies size bytes to an offset that is a multiple of alignment and
    // returns that offset.
    GLintptr Write(const void* data, GLsizeiptr size, GLsizeiptr alignment);

private:
    GLenum m_target = GL_ARRAY_BUFFER;
    GLuint m_name = 0;
    GLsizeiptr m_size = 0;
    GLintptr m_position = 0;
};

} // namespace platform::d3d9
