/*
 * Allocates GL textures and renderbuffers with no contents, and copies pixels between one texture
 * level and rows of system memory. Texture work is bound through GlState on kCopyUnit. Both
 * allocators learn of failure from GL's error flag alone, so they empty it before they start and
 * read it once at the end. A GL context must be current for all of this.
 */
#include "platform/d3d9/gl/GlTextures.h"

#include <algorithm>

namespace platform::d3d9 {

namespace {

bool HasTextureStorage()
{
    // The static is filled in on the first call, so a context must be current by then; later calls
    // reuse the answer.
    static const bool has = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    return has;
}

} // namespace

GLuint AllocateGlTexture(GlState& gl, const FormatInfo& info, UINT width, UINT height, UINT levels)
{
    // glGetError hands out one recorded error per call. Errors left by earlier calls must go
    // first, or the check at the end would blame this allocation for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    gl.BindTexture(kCopyUnit, GL_TEXTURE_2D, texture);
    if (HasTextureStorage()) {
        // One allocation of the whole chain: level by level, the driver
        // may allocate a guessed chain first and then again the real one.
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels), info.internalFormat, static_cast<GLsizei>(width),
                       static_cast<GLsizei>(height));
    } else {
        for (UINT level = 0; level < levels; ++level) {
            // Each level halves the one before and stops at 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1, 1
            // x 1. Without the max the short side would reach 0.
            const GLsizei w = std::max(1u, width >> level);
            const GLsizei h = std::max(1u, height >> level);
            if (info.compressed) {
                const GLsizei size = static_cast<GLsizei>(RowPitch(info, w) * RowCount(info, h));
                glCompressedTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, w, h, 0, size, nullptr);
            } else if (info.depth) {
                glTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, w, h, 0,
                             info.stencil ? GL_DEPTH_STENCIL : GL_DEPTH_COMPONENT,
                             info.stencil ? GL_UNSIGNED_INT_24_8 : GL_FLOAT, nullptr);
            } else {
                glTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, w, h, 0, info.pixelFormat, info.pixelType,
                             nullptr);
            }
        }
    }
    // GL's default maximum level is 1000, with which a chain that stops early counts as incomplete
    // under mipmap filtering. One level gives 0 here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, info.swizzle);
    if (glGetError() != GL_NO_ERROR) {
        // The failed texture is still bound on kCopyUnit, so it leaves through the function that
        // also tells GlState.
        DeleteGlTexture(gl, texture);
        return 0;
    }
    return texture;
}

GLuint AllocateGlRenderbuffer(const FormatInfo& info, UINT width, UINT height)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, info.internalFormat, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteRenderbuffers(1, &renderbuffer);
        return 0;
    }
    return renderbuffer;
}

void DeleteGlTexture(GlState& gl, GLuint texture)
{
    if (texture == 0)
        return;
    // GL may give a deleted name to the next texture, so GlState drops its record of the old one
    // first.
    gl.Forget(texture);
    glDeleteTextures(1, &texture);
}

void UploadPixels(GlState& gl, GLuint texture, GLint level, const FormatInfo& info, const RECT& rect,
                  const uint8_t* source, UINT pitch)
{
    gl.BindTexture(kCopyUnit, GL_TEXTURE_2D, texture);
    const GLsizei width = rect.right - rect.left;
    const GLsizei height = rect.bottom - rect.top;
    if (info.compressed) {
        // GL takes compressed rows as tightly packed, so pitch must be exactly one row of blocks
        // for this width.
        const GLsizei size = static_cast<GLsizei>(pitch * RowCount(info, height));
        glCompressedTexSubImage2D(GL_TEXTURE_2D, level, rect.left, rect.top, width, height, info.internalFormat, size,
                                  source);
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in pixels, not bytes: a pitch of 1024 with 4 bytes per pixel gives
    // 256. This lets a small rectangle be read out of a wider image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / info.bytes));
    glTexSubImage2D(GL_TEXTURE_2D, level, rect.left, rect.top, width, height, info.pixelFormat, info.pixelType, source);
    // The row length is context state and would skew later uploads that expect tight rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void ReadPixels(GlState& gl, GLuint texture, GLint level, const FormatInfo& info, uint8_t* destination, UINT pitch)
{
    gl.BindTexture(kCopyUnit, GL_TEXTURE_2D, texture);
    if (info.compressed) {
        // GL writes the blocks tightly packed; pitch plays no part on this path.
        glGetCompressedTexImage(GL_TEXTURE_2D, level, destination);
        return;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / info.bytes));
    glGetTexImage(GL_TEXTURE_2D, level, info.pixelFormat, info.pixelType, destination);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

} // namespace platform::d3d9
