// Allocating GL textures for Direct3D formats and moving pixels between them
// and system memory.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d9/gl/Formats.h"
#include "platform/d3d9/gl/GlState.h"

namespace platform::d3d9 {

// The texture unit used for uploads and read-backs, apart from the 16 that
// draws sample, so copies never disturb a draw's bindings.
constexpr GLuint kCopyUnit = 16;

// 0 when GL refuses (out of memory).
GLuint AllocateGlTexture(GlState& gl, const FormatInfo& info, UINT width, UINT height, UINT levels);
GLuint AllocateGlRenderbuffer(const FormatInfo& info, UINT width, UINT height);
void DeleteGlTexture(GlState& gl, GLuint texture);

// source points at the rectangle's first pixel (or block) in rows of pitch
// bytes. Compressed formats are written as whole levels.
void UploadPixels(GlState& gl, GLuint texture, GLint level, const FormatInfo& info, const RECT& rect,
                  const uint8_t* source, UINT pitch);
// Reads a whole level into rows of pitch bytes.
void ReadPixels(GlState& gl, GLuint texture, GLint level, const FormatInfo& info, uint8_t* destination, UINT pitch);

} // namespace platform::d3d9
