/*
 * Filters the device's state changes: a setter compares the wanted value with the remembered one
 * and, if they differ, records it and calls GL. This works only while the matching GL state is
 * changed through this class alone; after a change made elsewhere, Invalidate has to drop the
 * copy. Forget does the same for a single object name when that object is deleted. Values that
 * have no spare number to mean unknown, such as rectangles and floats, carry a separate known
 * flag.
 */
#include "platform/d3d9/gl/GlState.h"

namespace platform::d3d9 {
namespace {

// Indexed by Capability, so the order has to match that enum exactly. An entry left out would
// become 0 without a compile error.
constexpr GLenum kCapabilities[GlState::kCapabilityCount] = {
    GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_POLYGON_OFFSET_FILL,
};

} // namespace

void GlState::Invalidate()
{
    *this = GlState();
    // Assigning a fresh object resets the scalars to their unknown markers, but the arrays start
    // as zeros, and zero is a real value: disabled, no texture, GL_ZERO. Without these fills, a
    // request for such a value could be skipped although GL holds something else.
    m_enabled.fill(-1);
    m_textures.fill(kUnknown);
    m_blendFunc.fill(kUnknown);
    m_blendEquation.fill(kUnknown);
}

void GlState::Enable(Capability capability, bool enable)
{
    // The stored value is -1, 0 or 1; -1 equals neither bool, so an unknown capability is always
    // sent.
    if (m_enabled[capability] == static_cast<int>(enable))
        return;
    m_enabled[capability] = enable;
    if (enable)
        glEnable(kCapabilities[capability]);
    else
        glDisable(kCapabilities[capability]);
}

void GlState::UseProgram(GLuint program)
{
    if (m_program != program) {
        m_program = program;
        glUseProgram(program);
    }
}

// Draw and read bindings are tracked apart, so a blit can have a different source and destination
// without disturbing either copy.
void GlState::BindFramebuffer(GLuint framebuffer)
{
    if (m_drawFramebuffer != framebuffer) {
        m_drawFramebuffer = framebuffer;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    }
}

void GlState::BindReadFramebuffer(GLuint framebuffer)
{
    if (m_readFramebuffer != framebuffer) {
        m_readFramebuffer = framebuffer;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    }
}

void GlState::BindArrayBuffer(GLuint buffer)
{
    if (m_arrayBuffer != buffer) {
        m_arrayBuffer = buffer;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
}

// GL keeps this binding in the current vertex array object, so the remembered name holds only
// while the same one stays bound.
void GlState::BindElementBuffer(GLuint buffer)
{
    if (m_elementBuffer != buffer) {
        m_elementBuffer = buffer;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    }
}

// The unit indexes m_textures unchecked and must be below kUnits. Only the name is compared, not
// the target: a texture keeps the target it was first bound to.
void GlState::BindTexture(GLuint unit, GLenum target, GLuint texture)
{
    // The unit becomes active either way: uploads and read-backs act on it.
    if (m_activeUnit != unit) {
        m_activeUnit = unit;
        glActiveTexture(GL_TEXTURE0 + unit);
    }
    // glBindTexture acts on the active unit, so this has to follow the switch above.
    if (m_textures[unit] != texture) {
        m_textures[unit] = texture;
        glBindTexture(target, texture);
    }
}

// Textures, buffers, framebuffers and programs are numbered separately, so deleting buffer 5 also
// forgets a texture 5. That costs at most one redundant bind.
void GlState::Forget(GLuint name)
{
    // Names are reused after deletion; a remembered binding of a deleted
    // object must not make a later bind of the new one look redundant.
    for (GLuint& texture : m_textures) {
        if (texture == name)
            texture = kUnknown;
    }
    if (m_drawFramebuffer == name)
        m_drawFramebuffer = kUnknown;
    if (m_readFramebuffer == name)
        m_readFramebuffer = kUnknown;
    if (m_arrayBuffer == name)
        m_arrayBuffer = kUnknown;
    if (m_elementBuffer == name)
        m_elementBuffer = kUnknown;
    if (m_program == name)
        m_program = kUnknown;
}

void GlState::BlendFunc(GLenum sourceColor, GLenum destColor, GLenum sourceAlpha, GLenum destAlpha)
{
    const std::array<GLenum, 4> wanted = {sourceColor, destColor, sourceAlpha, destAlpha};
    if (m_blendFunc != wanted) {
        m_blendFunc = wanted;
        glBlendFuncSeparate(sourceColor, destColor, sourceAlpha, destAlpha);
    }
}

void GlState::BlendEquation(GLenum color, GLenum alpha)
{
    const std::array<GLenum, 2> wanted = {color, alpha};
    if (m_blendEquation != wanted) {
        m_blendEquation = wanted;
        glBlendEquationSeparate(color, alpha);
    }
}

void GlState::BlendColor(GLuint argb)
{
    if (m_blendColor == argb)
        return;
    m_blendColor = argb;
    // Unpacks Direct3D's ARGB order into GL's RGBA floats: 0x80FF0000 becomes red 1.0, green 0,
    // blue 0 and alpha 128 / 255, about 0.5.
    glBlendColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 (argb >> 24) / 255.0f);
}

void GlState::DepthFunc(GLenum func)
{
    if (m_depthFunc != func) {
        m_depthFunc = func;
        glDepthFunc(func);
    }
}

// The mask also governs depth clears, so writing has to be on before the depth buffer is cleared.
void GlState::DepthMask(bool write)
{
    if (m_depthMask != static_cast<int>(write)) {
        m_depthMask = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

// A mask of 7 writes colour and keeps the destination alpha. Clears obey it too.
void GlState::ColorMask(GLuint mask)
{
    if (m_colorMask != mask) {
        m_colorMask = mask;
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
}

// Function and operation are separate GL calls, sent per face only where something differs: a new
// front reference value alone costs one glStencilFuncSeparate for GL_FRONT.
void GlState::Stencil(const StencilSide& front, const StencilSide& back)
{
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    const StencilSide* sides[2] = {&front, &back};
    for (int i = 0; i < 2; ++i) {
        const StencilSide& side = *sides[i];
        StencilSide& known = m_stencil[i];
        if (m_stencilKnown && known == side)
            continue;
        if (!m_stencilKnown || known.func != side.func || known.ref != side.ref || known.mask != side.mask)
            glStencilFuncSeparate(faces[i], side.func, side.ref, side.mask);
        if (!m_stencilKnown || known.fail != side.fail || known.depthFail != side.depthFail ||
            known.pass != side.pass)
            glStencilOpSeparate(faces[i], side.fail, side.depthFail, side.pass);
        known = side;
    }
    // Set only after both faces are sent; set inside the loop, it would let the back face be
    // compared with values GL never received.
    m_stencilKnown = true;
}

void GlState::StencilWriteMask(GLuint mask)
{
    if (m_stencilWriteMask != mask) {
        m_stencilWriteMask = mask;
        glStencilMask(mask);
    }
}

// Chooses the face only; culling itself is switched by Enable with kCullFace.
void GlState::CullFace(GLenum face)
{
    if (m_cullFace != face) {
        m_cullFace = face;
        glCullFace(face);
    }
}

void GlState::PolygonMode(GLenum mode)
{
    if (m_polygonMode != mode) {
        m_polygonMode = mode;
        glPolygonMode(GL_FRONT_AND_BACK, mode);
    }
}

// Takes effect on filled polygons only while kPolygonOffset is enabled.
void GlState::PolygonOffset(float slope, float units)
{
    if (m_polygonOffsetKnown && m_polygonOffset[0] == slope && m_polygonOffset[1] == units)
        return;
    m_polygonOffsetKnown = true;
    m_polygonOffset[0] = slope;
    m_polygonOffset[1] = units;
    glPolygonOffset(slope, units);
}

// The rectangle goes to GL unchanged, so callers have to supply GL's window coordinates, with y
// counted from the bottom.
void GlState::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const std::array<GLint, 4> wanted = {x, y, width, height};
    if (m_viewportKnown && m_viewport == wanted)
        return;
    m_viewportKnown = true;
    m_viewport = wanted;
    glViewport(x, y, width, height);
}

void GlState::DepthRange(float nearZ, float farZ)
{
    if (m_depthRangeKnown && m_depthRange[0] == nearZ && m_depthRange[1] == farZ)
        return;
    m_depthRangeKnown = true;
    m_depthRange[0] = nearZ;
    m_depthRange[1] = farZ;
    glDepthRange(nearZ, farZ);
}

// Uses the same bottom-up coordinates as Viewport. While kScissorTest is enabled, it limits clears
// as well as draws.
void GlState::Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    const std::array<GLint, 4> wanted = {x, y, width, height};
    if (m_scissorKnown && m_scissor == wanted)
        return;
    m_scissorKnown = true;
    m_scissor = wanted;
    glScissor(x, y, width, height);
}

void GlState::ClipDistances(GLuint mask)
{
    if (m_clipDistances == mask)
        return;
    // Only planes whose bit differs are touched: going from mask 3 to mask 6 gives 3 ^ 6 = 5, so
    // plane 0 is disabled, plane 2 enabled and plane 1 left alone. With no known state, 0x3F
    // visits all six.
    const GLuint changed = m_clipDistances == kUnknown ? 0x3F : (m_clipDistances ^ mask);
    m_clipDistances = mask;
    for (GLuint i = 0; i < 6; ++i) {
        if ((changed >> i) & 1) {
            if ((mask >> i) & 1)
                glEnable(GL_CLIP_DISTANCE0 + i);
            else
                glDisable(GL_CLIP_DISTANCE0 + i);
        }
    }
}

} // namespace platform::d3d9
