// How each Direct3D format is stored in OpenGL and in system memory.
#pragma once

#include <epoxy/gl.h>

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9 {

struct FormatInfo {
    D3DFORMAT format;
    // Bytes per pixel, or per 4 x 4 block of a compressed format.
    UINT bytes;
    bool compressed;
    GLenum internalFormat;
    // How system-memory bytes are handed to GL (unused for compressed and depth formats).
    GLenum pixelFormat;
    GLenum pixelType;
    // Where sampling reads each of red, green, blue and alpha (GL_RED .. GL_ALPHA, GL_ZERO, GL_ONE).
    GLint swizzle[4];
    bool renderTarget;
    bool depth;
    bool stencil;
    // False for the X formats, whose fourth channel always reads as opaque.
    bool alpha;
};

// Null for a format this layer does not offer.
const FormatInfo* FindFormat(D3DFORMAT format);

// Bytes of one row of the image (of blocks, for compressed formats), and the
// number of such rows.
UINT RowPitch(const FormatInfo& info, UINT width);
UINT RowCount(const FormatInfo& info, UINT height);

// The display formats a device can present in.
bool IsDisplayFormat(D3DFORMAT format);

} // namespace platform::d3d9
