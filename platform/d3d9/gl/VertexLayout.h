// Where each vertex attribute comes from: the layout of a flexible vertex
// format or of a vertex declaration, and what the fixed-function pipeline
// needs to know about it.
#pragma once

#include <vector>

#include <epoxy/gl.h>

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9 {

// Attribute locations, shared by the generated fixed-function shaders and by
// the effect programs (which name their inputs after these, see ShaderProgram.h).
enum AttributeLocation : GLuint {
    kAttributePosition = 0,
    kAttributeBlendWeight = 1,
    kAttributeBlendIndices = 2,
    kAttributeNormal = 3,
    kAttributeColor0 = 4,
    kAttributeColor1 = 5,
    kAttributeTexCoord0 = 6, // .. 13
    kAttributeTangent = 14,
    kAttributeBinormal = 15,
    kAttributeCount = 16,
};
constexpr UINT kMaxTexCoordSets = 8;
constexpr UINT kMaxStreams = 16;

struct VertexAttribute {
    UINT stream;
    UINT offset;
    GLuint location;
    GLint size; // GL_BGRA for D3DCOLOR
    GLenum type;
    GLboolean normalized;
};

struct VertexLayout {
    std::vector<VertexAttribute> attributes;
    bool pretransformed = false;
    bool hasNormal = false;
    bool hasColor[2] = {false, false};
    // Components of each texture-coordinate set (0 = absent).
    BYTE texCoordSize[kMaxTexCoordSets] = {};
    // Vertex size of a flexible vertex format (declarations take strides from the streams).
    UINT fvfStride = 0;
};

// Whether every one of count vertices (stride bytes apart, stream 0) carries
// the colours of the first; true for a layout without colours.
bool VertexColorsUniform(const VertexLayout& layout, const void* vertices, UINT count, UINT stride);

// False (with a log line) for a format that cannot be drawn.
bool LayoutFromFvf(DWORD fvf, VertexLayout* layout);
// Reads elements up to D3DDECL_END; false for an element that cannot be used.
bool LayoutFromDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout* layout);

} // namespace platform::d3d9
