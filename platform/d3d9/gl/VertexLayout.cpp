/*
 * Translates Direct3D vertex formats into a list of GL vertex attributes plus a few facts about
 * them, such as whether positions are already transformed. A flexible vertex format is walked in
 * its fixed field order, with offsets added up on the way; a declaration states its own streams
 * and offsets. Both paths push attributes and report them to Note, which fills the summary fields.
 * A further check tells whether a run of vertices shares one colour.
 */
#include "platform/d3d9/gl/VertexLayout.h"

#include <cstring>

#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

struct DeclTypeInfo {
    GLint size;
    // The component count passed to GL, or GL_BGRA for a D3DCOLOR, whose bytes lie in blue, green,
    // red, alpha order.
    GLenum type;
    GLboolean normalized;
    // The true number of components, kept apart because size may be the GL_BGRA constant.
    BYTE components;
};

// Leaves *info untouched and returns false for a type without a mapping, which makes
// LayoutFromDeclaration refuse the whole declaration.
bool FindDeclType(BYTE type, DeclTypeInfo* info)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: *info = {1, GL_FLOAT, GL_FALSE, 1}; return true;
    case D3DDECLTYPE_FLOAT2: *info = {2, GL_FLOAT, GL_FALSE, 2}; return true;
    case D3DDECLTYPE_FLOAT3: *info = {3, GL_FLOAT, GL_FALSE, 3}; return true;
    case D3DDECLTYPE_FLOAT4: *info = {4, GL_FLOAT, GL_FALSE, 4}; return true;
    // GL accepts GL_BGRA as a size only with normalized values, so the bytes arrive as 0 to 1.
    case D3DDECLTYPE_D3DCOLOR: *info = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_UBYTE4: *info = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT2: *info = {2, GL_SHORT, GL_FALSE, 2}; return true;
    case D3DDECLTYPE_SHORT4: *info = {4, GL_SHORT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_UBYTE4N: *info = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_SHORT2N: *info = {2, GL_SHORT, GL_TRUE, 2}; return true;
    case D3DDECLTYPE_SHORT4N: *info = {4, GL_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_USHORT2N: *info = {2, GL_UNSIGNED_SHORT, GL_TRUE, 2}; return true;
    case D3DDECLTYPE_USHORT4N: *info = {4, GL_UNSIGNED_SHORT, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_FLOAT16_2: *info = {2, GL_HALF_FLOAT, GL_FALSE, 2}; return true;
    case D3DDECLTYPE_FLOAT16_4: *info = {4, GL_HALF_FLOAT, GL_FALSE, 4}; return true;
    default: return false;
    }
}

// The location of a usage, or kAttributeCount for usages nothing reads.
GLuint LocationOf(BYTE usage, BYTE index)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        // Both position usages share one location; what tells them apart is the pretransformed
        // flag set through Note.
        return index == 0 ? kAttributePosition : kAttributeCount;
    case D3DDECLUSAGE_BLENDWEIGHT: return index == 0 ? kAttributeBlendWeight : kAttributeCount;
    case D3DDECLUSAGE_BLENDINDICES: return index == 0 ? kAttributeBlendIndices : kAttributeCount;
    case D3DDECLUSAGE_NORMAL: return index == 0 ? kAttributeNormal : kAttributeCount;
    // Index 0 is the diffuse colour and 1 the specular; the two locations are adjacent.
    case D3DDECLUSAGE_COLOR: return index < 2 ? kAttributeColor0 + index : kAttributeCount;
    case D3DDECLUSAGE_TEXCOORD: return index < kMaxTexCoordSets ? kAttributeTexCoord0 + index : kAttributeCount;
    case D3DDECLUSAGE_TANGENT: return index == 0 ? kAttributeTangent : kAttributeCount;
    case D3DDECLUSAGE_BINORMAL: return index == 0 ? kAttributeBinormal : kAttributeCount;
    default: return kAttributeCount;
    }
}

// Records what the layout contains. Locations without a summary field, such as tangents and blend
// weights, pass through without effect.
void Note(VertexLayout* layout, GLuint location, BYTE components, bool pretransformed)
{
    if (location == kAttributePosition)
        layout->pretransformed = pretransformed;
    else if (location == kAttributeNormal)
        layout->hasNormal = true;
    else if (location == kAttributeColor0 || location == kAttributeColor0 + 1)
        layout->hasColor[location - kAttributeColor0] = true;
    else if (location >= kAttributeTexCoord0 && location < kAttributeTexCoord0 + kMaxTexCoordSets)
        layout->texCoordSize[location - kAttributeTexCoord0] = components;
}

} // namespace

bool LayoutFromFvf(DWORD fvf, VertexLayout* layout)
{
    *layout = VertexLayout();
    // Byte position of the next field. Every field present in the vertex must advance it, or the
    // ones after it are read from the wrong place.
    UINT offset = 0;
    auto add = [&](GLuint location, GLint size, GLenum type, GLboolean normalized, UINT bytes, BYTE components) {
        // A flexible vertex format has a single stream, so the stream is 0 throughout.
        layout->attributes.push_back({0, offset, location, size, type, normalized});
        Note(layout, location, components, false);
        offset += bytes;
    };

    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    int betas = 0;
    switch (position) {
    case 0: break;
    case D3DFVF_XYZ: add(kAttributePosition, 3, GL_FLOAT, GL_FALSE, 12, 3); break;
    case D3DFVF_XYZRHW:
        add(kAttributePosition, 4, GL_FLOAT, GL_FALSE, 16, 4);
        // Must follow add, whose call to Note sets the flag to false.
        layout->pretransformed = true;
        break;
    case D3DFVF_XYZW: add(kAttributePosition, 4, GL_FLOAT, GL_FALSE, 16, 4); break;
    case D3DFVF_XYZB1: case D3DFVF_XYZB2: case D3DFVF_XYZB3: case D3DFVF_XYZB4: case D3DFVF_XYZB5:
        add(kAttributePosition, 3, GL_FLOAT, GL_FALSE, 12, 3);
        betas = static_cast<int>((position - D3DFVF_XYZ) / 2);
        break;
    default:
        PlatformLog("d3d9: unknown position format in FVF 0x%x", fvf);
        return false;
    }
    if (betas > 0) {
        const bool lastIsIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        const int weights = lastIsIndices ? betas - 1 : betas;
        if (weights > 0)
            add(kAttributeBlendWeight, weights, GL_FLOAT, GL_FALSE, weights * 4, static_cast<BYTE>(weights));
        if (lastIsIndices) {
            if (fvf & D3DFVF_LASTBETA_UBYTE4)
                add(kAttributeBlendIndices, 4, GL_UNSIGNED_BYTE, GL_FALSE, 4, 4);
            else
                add(kAttributeBlendIndices, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4, 4);
        }
    }
    if (fvf & D3DFVF_NORMAL)
        add(kAttributeNormal, 3, GL_FLOAT, GL_FALSE, 12, 3);
    // Point size gets no attribute, but its four bytes still have to be stepped over.
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE)
        add(kAttributeColor0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4, 4);
    if (fvf & D3DFVF_SPECULAR)
        add(kAttributeColor0 + 1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4, 4);

    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Besides fitting texCoordSize, the limit keeps the shift below in range: set 7 reads bits 30
    // and 31, and a set 8 would shift a 32-bit value by 32.
    if (sets > kMaxTexCoordSets) {
        PlatformLog("d3d9: FVF 0x%x has %u texture coordinate sets", fvf, sets);
        return false;
    }
    for (UINT set = 0; set < sets; ++set) {
        static constexpr BYTE kComponents[4] = {2, 3, 4, 1}; // D3DFVF_TEXTUREFORMAT2, 3, 4, 1
        // Two bits per set, from bit 16 up, select its size, and code 0 means two components. A
        // format with XYZ, diffuse and one such set has offsets 0, 12 and 16 and a stride of 24.
        const BYTE components = kComponents[(fvf >> (16 + set * 2)) & 3];
        add(kAttributeTexCoord0 + set, components, GL_FLOAT, GL_FALSE, components * 4u, components);
    }
    // Offset has now passed the last field, so it equals the size of the vertex.
    layout->fvfStride = offset;
    return true;
}

bool LayoutFromDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout* layout)
{
    *layout = VertexLayout();
    // Stream 0xFF marks the end of the declaration. On failure the layout may hold the elements
    // read so far, so callers must go by the result.
    for (int i = 0; elements[i].Stream != 0xFF; ++i) {
        const D3DVERTEXELEMENT9& element = elements[i];
        // Guards against running on through memory when the end marker is absent; the marker
        // itself may still stand at index MAXD3DDECLLENGTH.
        if (i >= MAXD3DDECLLENGTH) {
            PlatformLog("d3d9: vertex declaration without an end");
            return false;
        }
        DeclTypeInfo type;
        // Stream and type are checked before the usage, so an unsupported type fails even on an
        // element that would be skipped below.
        if (element.Stream >= kMaxStreams || !FindDeclType(element.Type, &type)) {
            PlatformLog("d3d9: vertex element %d has stream %u, type %u", i, element.Stream, element.Type);
            return false;
        }
        const GLuint location = LocationOf(element.Usage, element.UsageIndex);
        // No shader input takes this usage. It can be dropped without disturbing the others,
        // because each element carries its own offset.
        if (location == kAttributeCount)
            continue;
        layout->attributes.push_back({element.Stream, element.Offset, location, type.size, type.type, type.normalized});
        Note(layout, location, type.components, element.Usage == D3DDECLUSAGE_POSITIONT);
    }
    return true;
}

bool VertexColorsUniform(const VertexLayout& layout, const void* vertices, UINT count, UINT stride)
{
    const auto* first = static_cast<const uint8_t*>(vertices);
    for (const VertexAttribute& attribute : layout.attributes) {
        if (attribute.location != kAttributeColor0 && attribute.location != kAttributeColor1)
            continue;
        // Colours from another stream or in another format cannot be compared here, so the answer
        // is the cautious one: not uniform.
        if (attribute.stream != 0 || attribute.size != GL_BGRA)
            return false;
        // Starts at 1, as vertex 0 is the reference; with a count of 0 or 1 the vertices are not
        // read at all.
        for (UINT i = 1; i < count; ++i) {
            // The index is widened first so that the product with stride does not wrap at 32 bits.
            if (std::memcmp(first + attribute.offset, first + static_cast<size_t>(i) * stride + attribute.offset, 4) != 0)
                return false;
        }
    }
    return true;
}

} // namespace platform::d3d9
