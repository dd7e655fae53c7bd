// Drawing: turning what changed in the device state into GL state, choosing
// the program and feeding it, binding the vertices and issuing the draw.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/gl/Buffers.h"
#include "platform/d3d9/gl/Device.h"
#include "platform/d3d9/gl/FixedFunctionShaders.h"
#include "platform/d3d9/gl/MatrixMath.h"
#include "platform/d3d9/gl/ShaderProgram.h"
#include "platform/d3d9/gl/Surface.h"
#include "platform/d3d9/gl/Texture.h"
#include "platform/d3d9/gl/VertexDeclaration.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

// Direct3D samples at integer pixel coordinates, OpenGL at half integers.
// Moving by a little less than half a pixel also turns OpenGL's edge rule
// into Direct3D's top-left rule: a pixel centre on a left or top edge is
// inside, one on a right or bottom edge is not.
constexpr float kPixelShift = 63.0f / 128.0f;

// Factors not listed fall back to GL_ONE. The two "both" values yield only their source half here;
// BlendPair supplies the matching destination half, so callers should go through it rather than
// use this alone.
GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BOTHSRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// The "both" factors set the destination factor too.
void BlendPair(DWORD source, DWORD dest, GLenum* glSource, GLenum* glDest)
{
    *glSource = BlendFactor(source);
    *glDest = BlendFactor(dest);
    // The caller's destination factor is dropped in these two cases. For example, source
    // BOTHSRCALPHA with destination ONE ends as GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, not
    // GL_SRC_ALPHA and GL_ONE.
    if (source == D3DBLEND_BOTHSRCALPHA)
        *glDest = GL_ONE_MINUS_SRC_ALPHA;
    else if (source == D3DBLEND_BOTHINVSRCALPHA)
        *glDest = GL_SRC_ALPHA;
}

GLenum BlendOperation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum Comparison(DWORD func)
{
    switch (func) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    // D3DCMP_ALWAYS lands here together with values outside the enumeration, so an unset function
    // lets everything pass.
    default: return GL_ALWAYS;
    }
}

GLenum StencilOperation(DWORD op)
{
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    // GL_INCR and GL_DECR stop at the ends of the stencil range, which is what the SAT operations
    // want. The plain Direct3D operations wrap around, hence the _WRAP forms below.
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum AddressMode(DWORD mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// Direct3D keeps the filter within a level and the filter between levels apart, while OpenGL has
// one value for both. Linear min with point mip becomes GL_LINEAR_MIPMAP_NEAREST. Without a mip
// filter the result is a plain filter that reads only the base level. Anisotropic counts as linear
// here; its degree is set in ApplySamplers.
GLenum MinFilter(DWORD min, DWORD mip)
{
    const bool linear = min == D3DTEXF_LINEAR || min == D3DTEXF_ANISOTROPIC;
    switch (mip) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// D3DCOLOR packs alpha in the top byte, then red, green and blue, while the output is in the order
// GL takes: r, g, b, a. 0x80FF0000 gives 1, 0, 0 and about 0.502. Alpha needs no mask because the
// shift leaves just its eight bits.
void ColorToFloats(D3DCOLOR color, float out[4])
{
    out[0] = ((color >> 16) & 0xFF) / 255.0f;
    out[1] = ((color >> 8) & 0xFF) / 255.0f;
    out[2] = (color & 0xFF) / 255.0f;
    out[3] = (color >> 24) / 255.0f;
}

void ColorValueToFloats(const D3DCOLORVALUE& color, float out[4])
{
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    // The draw methods do not get here with an unknown type, because ElementCount has already
    // returned 0 for it and they have left.
    default: return GL_NONE;
    }
}

// Vertices (or indices) that primitiveCount primitives of a type use; 0 for
// an unknown type.
UINT ElementCount(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    constexpr UINT kMaxPrimitiveCount = 0xFFFFFF; // as the caps report
    // The limit also keeps the arithmetic below within 32 bits: 0xFFFFFF * 3 is 50331645. A larger
    // count gives 0 just as an unknown type does, and since primitiveCount itself is not 0, the
    // draw methods answer D3DERR_INVALIDCALL.
    if (primitiveCount > kMaxPrimitiveCount)
        return 0;
    switch (type) {
    case D3DPT_POINTLIST: return primitiveCount;
    case D3DPT_LINELIST: return primitiveCount * 2;
    // Neighbours in a strip share vertices, so 4 line segments use 5 vertices and 4 strip
    // triangles use 6. Zero primitives still count 1 or 2 elements here, too few for GL to draw
    // anything from.
    case D3DPT_LINESTRIP: return primitiveCount + 1;
    case D3DPT_TRIANGLELIST: return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitiveCount + 2;
    default: return 0;
    }
}

} // namespace

const VertexLayout* Device::CurrentLayout()
{
    // A vertex declaration takes precedence over the FVF layout. The result may be null;
    // PrepareDraw turns such draws away, which lets SelectProgram and ApplyVertexInput dereference
    // it unchecked.
    if (m_declaration != nullptr)
        return &m_declaration->Layout();
    return m_fvfLayout;
}

void Device::ApplyFramebuffer()
{
    // Bound before the dirty test because every draw needs it, and because the attachment calls
    // below change whichever framebuffer is bound for drawing.
    m_gl.BindFramebuffer(m_drawFramebuffer);
    if ((m_dirty & kDirtyFramebuffer) == 0)
        return;
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_renderTarget->GlTexture(),
                           m_renderTarget->GlLevel());
    // Name 0 detaches, so an earlier depth surface does not stay attached once the device has
    // none.
    const GLuint depth = m_depthStencil != nullptr ? m_depthStencil->GlRenderbuffer() : 0;
    const bool stencil = m_depthStencil != nullptr && m_depthStencil->Info().stencil;
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // A surface without stencil bits must not be attached here, as that would make the framebuffer
    // incomplete. Passing 0 also removes the stencil of the previous surface.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? depth : 0);
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    // The result is kept because later draws skip the check while the framebuffer is unchanged.
    // PrepareDraw refuses them from this flag, and the message appears once per change of target
    // instead of once per draw.
    m_framebufferComplete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!m_framebufferComplete)
        PlatformLog("d3d9: render target cannot be drawn to (framebuffer status 0x%x)", status);
    m_dirty &= ~kDirtyFramebuffer;
}

// Y goes through without being flipped: rows are stored top first, so Direct3D's distance from the
// top is already GL's distance from row 0.
void Device::ApplyViewport()
{
    const D3DVIEWPORT9& v = m_state.viewport;
    m_gl.Viewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                  static_cast<GLsizei>(v.Height));
    m_gl.DepthRange(v.MinZ, v.MaxZ);
}

void Device::ApplyRaster()
{
    const auto& rs = m_state.renderStates;
    const DWORD cull = rs[D3DRS_CULLMODE];
    m_gl.Enable(GlState::kCullFace, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    // Rows are stored top first, so a triangle Direct3D sees clockwise is
    // counter-clockwise, front-facing, to OpenGL.
    m_gl.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    m_gl.PolygonMode(rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                     : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                : GL_FILL);
    // The scale below depends on the depth format, so a new depth surface has to raise
    // kDirtyRaster as well as a change of the bias states.
    const float bias = m_state.RenderStateFloat(D3DRS_DEPTHBIAS);
    const float slope = m_state.RenderStateFloat(D3DRS_SLOPESCALEDEPTHBIAS);
    m_gl.Enable(GlState::kPolygonOffset, bias != 0.0f || slope != 0.0f);
    if (bias != 0.0f || slope != 0.0f) {
        // Direct3D's bias is in depth units; GL's in steps of the depth buffer.
        const bool depth16 = m_depthStencil != nullptr && m_depthStencil->Info().format == D3DFMT_D16;
        // The factors are the highest values of a 16-bit and a 24-bit depth buffer. A bias of
        // 0.0001 becomes about 6.6 steps on D16 and about 1678 otherwise. The 24-bit factor also
        // serves when there is no depth surface. Slope needs no conversion, as both interfaces
        // multiply it by the polygon's depth slope.
        m_gl.PolygonOffset(slope, bias * (depth16 ? 65535.0f : 16777215.0f));
    }
    m_gl.Enable(GlState::kScissorTest, rs[D3DRS_SCISSORTESTENABLE] != 0);
    const RECT& s = m_state.scissor;
    // GL rejects a negative size and would keep the old rectangle. With left 100 and right 60 the
    // width is -40, which becomes 0, so nothing passes the test. The casts give std::max two
    // arguments of the same type.
    m_gl.Scissor(s.left, s.top, std::max(0L, static_cast<long>(s.right - s.left)),
                 std::max(0L, static_cast<long>(s.bottom - s.top)));
}

void Device::ApplyBlend()
{
    const auto& rs = m_state.renderStates;
    m_gl.Enable(GlState::kBlend, rs[D3DRS_ALPHABLENDENABLE] != 0);
    GLenum source, dest, sourceAlpha, destAlpha;
    BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], &source, &dest);
    GLenum op = BlendOperation(rs[D3DRS_BLENDOP]);
    GLenum opAlpha = op;
    // Without separate alpha blending the alpha channel follows the colour factors and operation,
    // including any destination factor that BlendPair replaced. Both branches must set sourceAlpha
    // and destAlpha, which have no initial value.
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
        BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], &sourceAlpha, &destAlpha);
        opAlpha = BlendOperation(rs[D3DRS_BLENDOPALPHA]);
    } else {
        sourceAlpha = source;
        destAlpha = dest;
    }
    m_gl.BlendFunc(source, dest, sourceAlpha, destAlpha);
    m_gl.BlendEquation(op, opAlpha);
    // This is the constant that GL_CONSTANT_COLOR and its inverse read, so it matters only when
    // one of the BLENDFACTOR factors is selected.
    m_gl.BlendColor(rs[D3DRS_BLENDFACTOR]);
}

void Device::ApplyDepthStencil()
{
    const auto& rs = m_state.renderStates;
    // Both tests depend on the depth surface as well as on render states, so replacing the surface
    // must raise kDirtyDepthStencil too. Any value other than D3DZB_FALSE turns the depth test on.
    // GL writes no depth while the test is off, whatever the depth mask says.
    m_gl.Enable(GlState::kDepthTest, rs[D3DRS_ZENABLE] != D3DZB_FALSE && m_depthStencil != nullptr);
    m_gl.DepthFunc(Comparison(rs[D3DRS_ZFUNC]));
    m_gl.DepthMask(rs[D3DRS_ZWRITEENABLE] != 0);
    const bool stencil = rs[D3DRS_STENCILENABLE] != 0 && m_depthStencil != nullptr && m_depthStencil->Info().stencil;
    m_gl.Enable(GlState::kStencilTest, stencil);
    if (!stencil)
        return;
    GlState::StencilSide front;
    front.func = Comparison(rs[D3DRS_STENCILFUNC]);
    // Only the low eight bits count. GL clamps a reference that is too large instead of cutting
    // it, so 0x101 would compare as 255 there, while the mask makes it 1.
    front.ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
    front.mask = rs[D3DRS_STENCILMASK];
    front.fail = StencilOperation(rs[D3DRS_STENCILFAIL]);
    front.depthFail = StencilOperation(rs[D3DRS_STENCILZFAIL]);
    front.pass = StencilOperation(rs[D3DRS_STENCILPASS]);
    // The back side starts as a copy, so with two-sided mode off both sides behave alike. With it
    // on, only the function and the operations differ; reference and masks stay shared. The CCW
    // states belong to the back because triangles that are counter-clockwise to Direct3D are
    // back-facing to GL here, as explained in ApplyRaster.
    GlState::StencilSide back = front;
    if (rs[D3DRS_TWOSIDEDSTENCILMODE]) {
        back.func = Comparison(rs[D3DRS_CCW_STENCILFUNC]);
        back.fail = StencilOperation(rs[D3DRS_CCW_STENCILFAIL]);
        back.depthFail = StencilOperation(rs[D3DRS_CCW_STENCILZFAIL]);
        back.pass = StencilOperation(rs[D3DRS_CCW_STENCILPASS]);
    }
    m_gl.Stencil(front, back);
    m_gl.StencilWriteMask(rs[D3DRS_STENCILWRITEMASK]);
}

void Device::ApplyTextures()
{
    // Each round handles the lowest set bit, and dirty & (dirty - 1) then clears it: 0b1010 visits
    // stage 1, then stage 3. The loop condition keeps __builtin_ctz away from 0, for which it is
    // undefined.
    for (uint32_t dirty = m_dirtyTextures; dirty != 0; dirty &= dirty - 1) {
        const int stage = __builtin_ctz(dirty);
        // Bits come in rising order, so the first one past the last sampler means that no valid
        // stage is left.
        if (stage >= static_cast<int>(kD3DMaxSamplers))
            break;
        const Texture* texture = m_textures[stage];
        m_gl.BindTexture(stage, GL_TEXTURE_2D, texture != nullptr ? texture->GlName() : 0);
    }
    m_dirtyTextures = 0;
}

// The values go into sampler objects, one per stage, which take precedence over the parameters of
// the texture bound to the same unit. Binding another texture therefore does not require this work
// again.
void Device::ApplySamplers()
{
    for (uint32_t dirty = m_dirtySamplers; dirty != 0; dirty &= dirty - 1) {
        const int stage = __builtin_ctz(dirty);
        if (stage >= static_cast<int>(kD3DMaxSamplers))
            break;
        const auto& ss = m_state.samplerStates[stage];
        const GLuint sampler = m_samplers[stage];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(ss[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(ss[D3DSAMP_ADDRESSV]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(ss[D3DSAMP_ADDRESSW]));
        const DWORD mag = ss[D3DSAMP_MAGFILTER];
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            mag == D3DTEXF_LINEAR || mag == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilter(ss[D3DSAMP_MINFILTER], ss[D3DSAMP_MIPFILTER]));
        // The parameter belongs to an extension, and GL raises an error for it where that is
        // absent.
        if (m_hasAnisotropy) {
            // Either filter can ask for anisotropy. When neither does, 1 is written explicitly,
            // since the sampler object would otherwise keep the degree from an earlier setting.
            // The lower clamp matters because GL refuses values below 1.
            const bool anisotropic = mag == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC;
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                anisotropic ? static_cast<float>(std::clamp<DWORD>(ss[D3DSAMP_MAXANISOTROPY], 1, 16)) : 1.0f);
        }
        float bias;
        // The state holds the bits of a float in a DWORD. A cast would convert the number instead:
        // 0x3F800000 means 1.0 but would turn into 1065353216.
        std::memcpy(&bias, &ss[D3DSAMP_MIPMAPLODBIAS], sizeof bias);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
        // Direct3D's "max mip level" is the most detailed level allowed, which is the smallest
        // level of detail to GL. A value of 2 keeps levels 0 and 1 from being used.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]));
        float border[4];
        ColorToFloats(ss[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    }
    m_dirtySamplers = 0;
}

GlProgram* Device::SelectProgram()
{
    // An active effect program bypasses the fixed-function cache. kDirtyShaderKey is left alone on
    // this path, so state changes made meanwhile are still noticed when fixed-function drawing
    // resumes.
    if (m_program != nullptr)
        return &m_program->Program();
    if ((m_dirty & kDirtyShaderKey) == 0 && m_currentProgram != nullptr)
        return m_currentProgram;
    m_dirty &= ~kDirtyShaderKey;
    const VertexLayout* layout = CurrentLayout();
    // One bit per stage that has a texture: textures on stages 0 and 2 give 0b101. Since this
    // feeds the key, binding a texture to an empty stage or removing one must raise
    // kDirtyShaderKey.
    unsigned bound = 0;
    for (DWORD stage = 0; stage < kD3DMaxTextureStages; ++stage)
        bound |= (m_textures[stage] != nullptr ? 1u : 0u) << stage;
    FixedFunctionKey key;
    BuildFixedFunctionKey(m_state, *layout, m_activeLights, bound, m_colorsUniform, &key);
    // State often changes and comes back, or changes in ways the key does not record. Comparing
    // keys first avoids the lookup in m_programs.
    if (m_currentProgram != nullptr && key == m_key)
        return m_currentProgram;
    m_key = key;
    // Indexing inserts an empty pointer for a new key, and the test below takes that as "not built
    // yet". Each distinct key is therefore linked once and then reused.
    std::unique_ptr<GlProgram>& program = m_programs[key];
    if (program == nullptr) {
        program = std::make_unique<GlProgram>();
        std::string errors;
        program->name = LinkProgram(FixedFunctionVertexShader(key), FixedFunctionFragmentShader(key), &errors);
        if (program->name == 0) {
            // Kept with no name, so the failure is reported once, not per draw.
            PlatformLog("d3d9: fixed-function shader does not build: %s", errors.c_str());
        } else {
            m_gl.UseProgram(program->name);
            FindDeviceUniforms(program.get());
        }
    }
    m_currentProgram = program.get();
    return m_currentProgram;
}

void Device::UpdateDerivedTransforms()
{
    // Direct3D multiplies row vectors from the left, so the transform applied first stands first:
    // world, then view, then projection. The normal matrix comes from world-view because
    // UpdateViewLights puts the lights in view space.
    m_worldView = Multiply(m_state.world, m_state.view);
    m_worldViewProjection = Multiply(m_worldView, m_state.projection);
    NormalMatrix(m_worldView, m_normalMatrix);
}

// Converts the active lights to view space, packing the scalar values into the unused fourth
// components. The results depend on the view matrix too, so kGroupLights must advance when either
// the lights or the view change.
void Device::UpdateViewLights()
{
    ViewLights& v = m_viewLights;
    for (int i = 0; i < m_activeLights.count; ++i) {
        const D3DLIGHT9& light = *m_activeLights.lights[i];
        // A w of 1 lets the view's translation move the position; directions use 0 so that they
        // are only turned. The fourth slot is free afterwards and takes the range, which must be
        // stored after Transform has worked on the same array.
        const float position[4] = {light.Position.x, light.Position.y, light.Position.z, 1.0f};
        Transform(position, m_state.view, v.position[i]);
        v.position[i][3] = light.Range;
        const float direction[4] = {light.Direction.x, light.Direction.y, light.Direction.z, 0.0f};
        Transform(direction, m_state.view, v.direction[i]);
        const float length = std::sqrt(v.direction[i][0] * v.direction[i][0] + v.direction[i][1] * v.direction[i][1] +
                                       v.direction[i][2] * v.direction[i][2]);
        // A view matrix may scale, so the length is brought back to 1. A zero direction stays
        // zero, because the length test prevents a division by zero.
        for (int k = 0; k < 3 && length > 0.0f; ++k)
            v.direction[i][k] /= length;
        v.direction[i][3] = light.Falloff;
        ColorValueToFloats(light.Diffuse, v.diffuse[i]);
        ColorValueToFloats(light.Specular, v.specular[i]);
        ColorValueToFloats(light.Ambient, v.ambient[i]);
        const float attenuation[4] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, 0.0f};
        std::memcpy(v.attenuation[i], attenuation, sizeof attenuation);
        // Theta and Phi are whole cone angles in radians, while a cone test compares against the
        // angle from the axis, hence the halves. A Phi of pi/2 gives cos(pi/4), about 0.707.
        // Cosines fall as angles grow, so the inner cone has the larger value.
        const float spot[4] = {std::cos(light.Theta / 2.0f), std::cos(light.Phi / 2.0f), 0.0f, 0.0f};
        std::memcpy(v.spot[i], spot, sizeof spot);
    }
}

// Direct3D gives the planes in world space; taken back through the world
// matrix they apply to the vertex position as it arrives.
void Device::UpdateObjectClipPlanes()
{
    // Every plane is converted whether enabled or not; PrepareDraw chooses the enabled ones
    // through the key. World matrix and planes both enter the result, so a change of either must
    // advance kGroupClipPlanes.
    for (DWORD i = 0; i < kD3DMaxUserClipPlanes; ++i)
        PlaneBefore(m_state.world, m_state.clipPlanes[i].data(), m_objectClipPlanes[i]);
}

// Uses versions at two levels. Each program remembers the version of each group it last received,
// and m_derivedVersions remembers the version for which shared values were computed. If lights are
// at version 7, a program at 5 uploads them, but they are recomputed only if no other program has
// needed version 7 yet. The program must be current, since glUniform calls write to the current
// one.
void Device::UploadUniforms(GlProgram& program)
{
    const auto& rs = m_state.renderStates;
    // Asking also marks the group as uploaded, so ask once per group, and only where the upload
    // follows. A second call for the same group would return false.
    auto stale = [&](UniformGroup group) {
        if (program.uploaded[group] == m_versions[group])
            return false;
        program.uploaded[group] = m_versions[group];
        return true;
    };
    if (stale(kGroupViewport)) {
        const D3DVIEWPORT9& v = m_state.viewport;
        const float width = static_cast<float>(v.Width);
        const float height = static_cast<float>(v.Height);
        // The pixel shift in normalized device units, where the viewport is 2 wide: at width 640
        // it is 2 * 63/128 / 640, about 0.00154.
        glUniform4f(program.positionFixup, 2.0f * kPixelShift / width, 2.0f * kPixelShift / height, 0.0f, 0.0f);
        // Maps pixel coordinates to clip space as position * xy + zw. The viewport origin is
        // subtracted because pixels count from the corner of the target. With X 100 and width 200,
        // pixel 100 gives 1 + (63/128 - 100) / 100 - 1, about -0.995: the left edge plus the
        // shift.
        glUniform4f(program.screenToClip, 2.0f / width, 2.0f / height,
                    (kPixelShift - static_cast<float>(v.X)) * 2.0f / width - 1.0f,
                    (kPixelShift - static_cast<float>(v.Y)) * 2.0f / height - 1.0f);
        // The second value is the reciprocal of the depth span: 0 to 0.5 gives 2. An empty or
        // reversed range gives 0 rather than a division by zero.
        glUniform2f(program.depthRange, v.MinZ, v.MaxZ > v.MinZ ? 1.0f / (v.MaxZ - v.MinZ) : 0.0f);
    }
    if (stale(kGroupTransforms)) {
        if (m_derivedVersions[kGroupTransforms] != m_versions[kGroupTransforms]) {
            m_derivedVersions[kGroupTransforms] = m_versions[kGroupTransforms];
            UpdateDerivedTransforms();
        }
        // Stored as given: GLSL reads them transposed, which turns its
        // "matrix * vector" into Direct3D's "vector * matrix".
        glUniformMatrix4fv(program.worldView, 1, GL_FALSE, &m_worldView._11);
        glUniformMatrix4fv(program.worldViewProjection, 1, GL_FALSE, &m_worldViewProjection._11);
        glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, m_normalMatrix);
    }
    if (stale(kGroupTextureMatrices))
        glUniformMatrix4fv(program.textureMatrix, kD3DMaxTextureStages, GL_FALSE, &m_state.textureMatrices[0]._11);
    // With no active light the group is still marked as uploaded, so switching a light on must
    // advance the version for its values to arrive. Only the first count entries are sent.
    if (stale(kGroupLights) && m_activeLights.count > 0) {
        if (m_derivedVersions[kGroupLights] != m_versions[kGroupLights]) {
            m_derivedVersions[kGroupLights] = m_versions[kGroupLights];
            UpdateViewLights();
        }
        const GLsizei count = m_activeLights.count;
        glUniform4fv(program.lightPosition, count, m_viewLights.position[0]);
        glUniform4fv(program.lightDirection, count, m_viewLights.direction[0]);
        glUniform4fv(program.lightDiffuse, count, m_viewLights.diffuse[0]);
        glUniform4fv(program.lightSpecular, count, m_viewLights.specular[0]);
        glUniform4fv(program.lightAmbient, count, m_viewLights.ambient[0]);
        glUniform4fv(program.lightAttenuation, count, m_viewLights.attenuation[0]);
        glUniform4fv(program.lightSpot, count, m_viewLights.spot[0]);
    }
    // The global ambient colour is a render state but travels with the material, so changing
    // D3DRS_AMBIENT must advance this group.
    if (stale(kGroupMaterial)) {
        const D3DMATERIAL9& m = m_state.material;
        glUniform4fv(program.materialDiffuse, 1, &m.Diffuse.r);
        glUniform4fv(program.materialAmbient, 1, &m.Ambient.r);
        glUniform4fv(program.materialSpecular, 1, &m.Specular.r);
        glUniform4fv(program.materialEmissive, 1, &m.Emissive.r);
        glUniform1f(program.materialPower, m.Power);
        float ambient[4];
        ColorToFloats(rs[D3DRS_AMBIENT], ambient);
        glUniform4fv(program.globalAmbient, 1, ambient);
    }
    if (stale(kGroupFog)) {
        const float start = m_state.RenderStateFloat(D3DRS_FOGSTART);
        const float end = m_state.RenderStateFloat(D3DRS_FOGEND);
        // With the reciprocal ready, linear fog (end - d) / (end - start) needs only a
        // multiplication: start 10 and end 60 give 0.02, and a distance of 35 gives 25 * 0.02 =
        // 0.5. Equal ends yield 0 instead of infinity.
        glUniform4f(program.fogParams, start, end, end != start ? 1.0f / (end - start) : 0.0f,
                    m_state.RenderStateFloat(D3DRS_FOGDENSITY));
        float color[4];
        ColorToFloats(rs[D3DRS_FOGCOLOR], color);
        glUniform4fv(program.fogColor, 1, color);
    }
    if (stale(kGroupStageValues)) {
        float factor[4];
        ColorToFloats(rs[D3DRS_TEXTUREFACTOR], factor);
        glUniform4fv(program.textureFactor, 1, factor);
        float constants[kD3DMaxTextureStages][4];
        for (DWORD stage = 0; stage < kD3DMaxTextureStages; ++stage)
            ColorToFloats(m_state.stageStates[stage][D3DTSS_CONSTANT], constants[stage]);
        glUniform4fv(program.stageConstant, kD3DMaxTextureStages, constants[0]);
        // The reference stays on the 0 to 255 scale, unlike the colours above, which are divided
        // by 255: 0x80 is sent as 128.
        glUniform1f(program.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
    }
    // The location is tested first so that a program without this uniform is neither marked nor
    // made to compute planes. The groups above need no such test, as GL ignores uploads to
    // location -1.
    if (program.clipPlane >= 0 && stale(kGroupClipPlanes)) {
        if (m_derivedVersions[kGroupClipPlanes] != m_versions[kGroupClipPlanes]) {
            m_derivedVersions[kGroupClipPlanes] = m_versions[kGroupClipPlanes];
            UpdateObjectClipPlanes();
        }
        glUniform4fv(program.clipPlane, kD3DMaxUserClipPlanes, m_objectClipPlanes[0]);
    }
    // Direct3D's comparison values start at 1, which leaves 0 free to mean that the alpha test is
    // off.
    if (program.alphaFunc >= 0 && stale(kGroupAlphaTest))
        glUniform1i(program.alphaFunc, rs[D3DRS_ALPHATESTENABLE] ? static_cast<GLint>(rs[D3DRS_ALPHAFUNC]) : 0);
}

// Call this before PrepareDraw, because SelectProgram puts m_colorsUniform into the key. The key
// is marked dirty only when the answer flips, so a run of similar draws does not rebuild it.
void Device::NoteVertexColors(bool uniform)
{
    if (uniform == m_colorsUniform)
        return;
    m_colorsUniform = uniform;
    m_dirty |= kDirtyShaderKey;
}

// Vertices in buffers are not read back to compare their colours.
bool Device::BufferColorsUniform()
{
    // Without any colour attribute nothing can vary, so the answer is true; one colour attribute
    // is enough for false. A missing layout also gives false, and PrepareDraw rejects that draw
    // afterwards.
    const VertexLayout* layout = CurrentLayout();
    return layout != nullptr && !layout->hasColor[0] && !layout->hasColor[1];
}

// Brings GL in line with the device state and selects the program. False means that nothing is to
// be drawn, which the draw methods report as D3D_OK, not as an error. Vertices and indices are
// bound by the caller afterwards.
bool Device::PrepareDraw()
{
    MakeCurrent();
    if (m_cooperativeLevel != D3D_OK)
        return false; // a lost device draws nothing and says nothing
    if (CurrentLayout() == nullptr) {
        PlatformLog("d3d9: draw without a vertex format or declaration");
        return false;
    }
    // Comes before the other state so that an incomplete framebuffer ends the call with the
    // remaining dirty flags intact; those changes are applied once a usable target is set.
    ApplyFramebuffer();
    if (!m_framebufferComplete)
        return false;
    if (m_dirty & kDirtyViewport)
        ApplyViewport();
    if (m_dirty & (kDirtyRaster | kDirtyScissor))
        ApplyRaster();
    if (m_dirty & kDirtyBlend)
        ApplyBlend();
    if (m_dirty & kDirtyDepthStencil)
        ApplyDepthStencil();
    if (m_dirty & kDirtyColorMask) {
        // Alpha is bit 3, so a full mask of 0xF becomes 0x7 for a target without alpha. The result
        // depends on the target's format, so a new render target must raise kDirtyColorMask as
        // well.
        const DWORD mask = m_state.renderStates[D3DRS_COLORWRITEENABLE] & 0xF;
        // Alpha is never written to a target without it, so it stays opaque.
        m_gl.ColorMask(m_renderTarget->Info().alpha ? mask : mask & 0x7);
    }
    // Drops the flags just handled in one step. kDirtyShaderKey has to survive, because
    // SelectProgram tests it below and may leave it set while an effect program is active.
    m_dirty &= kDirtyShaderKey | kDirtyVertexInput;
    if (m_dirtyTextures)
        ApplyTextures();
    if (m_dirtySamplers)
        ApplySamplers();
    GlProgram* program = SelectProgram();
    // A name of 0 marks a program that failed to build; its entry stays in the cache, so draws
    // with that key keep ending here.
    if (program->name == 0)
        return false;
    m_gl.UseProgram(program->name);
    // Effect programs write no clip distances, so their draws cut nothing.
    m_gl.ClipDistances(m_program != nullptr ? 0 : m_key.clipPlanes);
    UploadUniforms(*program);
    if (m_program != nullptr)
        m_program->UploadValues();
    m_renderTarget->GpuWritten();
    return true;
}

void Device::BindAttribute(const VertexAttribute& attribute, GLuint buffer, GLintptr offset, GLsizei stride)
{
    // Remembers what each location was last given, to skip repeated GL calls. This holds only
    // while every pointer change goes through here; one made elsewhere would leave the record
    // wrong and a needed call skipped.
    AttributeBinding& known = m_attributes[attribute.location];
    if (known.buffer == buffer && known.offset == offset && known.stride == stride && known.size == attribute.size &&
        known.type == attribute.type && known.normalized == attribute.normalized)
        return;
    known = {buffer, offset, stride, attribute.size, attribute.type, attribute.normalized};
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at that moment, so the
    // binding must come directly before it. The pointer argument is then a byte offset into that
    // buffer.
    m_gl.BindArrayBuffer(buffer);
    glVertexAttribPointer(attribute.location, attribute.size, attribute.type, attribute.normalized, stride,
                          reinterpret_cast<const void*>(offset));
}

void Device::DisableUnusedAttributes(uint32_t used)
{
    // Only locations whose state differs remain: enabled 0b0111 and used 0b0101 give 0b0010, so
    // just location 1 is switched off. Despite the method's name, newly used locations are
    // switched on here too.
    const uint32_t changed = used ^ m_enabledAttributes;
    for (uint32_t bits = changed; bits != 0; bits &= bits - 1) {
        const GLuint location = static_cast<GLuint>(__builtin_ctz(bits));
        if (used & (1u << location)) {
            glEnableVertexAttribArray(location);
        } else {
            // With its array off, an attribute takes one constant value for all vertices. GL keeps
            // that value until it is set again, so setting it at the moment of switching off is
            // enough.
            glDisableVertexAttribArray(location);
            // Effect programs read the constant value of a missing colour.
            if (location == kAttributeColor0)
                glVertexAttrib4f(location, 1.0f, 1.0f, 1.0f, 1.0f);
            else if (location == kAttributeColor1)
                glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    m_enabledAttributes = used;
}

// Binds the layout's attributes: from the stream sources, or (upStride != 0)
// all from the vertex ring, where the vertices start at a multiple of the
// stride and the draw's first vertex selects them.
bool Device::ApplyVertexInput(const StreamSource* streams, GLsizei upStride)
{
    // PrepareDraw must have succeeded first, which ensures that a layout exists.
    const VertexLayout& layout = *CurrentLayout();
    uint32_t used = 0;
    for (const VertexAttribute& attribute : layout.attributes) {
        if (upStride != 0) {
            // User memory supplies only stream 0. Attributes of other streams are skipped and so
            // are missing from the used mask, which turns their arrays off.
            if (attribute.stream != 0)
                continue;
            // The pointer leaves out where in the ring the vertices were written. It therefore
            // stays the same from draw to draw with one layout and stride, and BindAttribute can
            // skip the GL call.
            BindAttribute(attribute, m_vertexRing.Name(), attribute.offset, upStride);
        } else {
            const StreamSource& stream = streams[attribute.stream];
            if (stream.buffer == nullptr) {
                PlatformLog("d3d9: draw reads stream %u, which has no vertex buffer", attribute.stream);
                return false;
            }
            BindAttribute(attribute, stream.buffer->Prepare(), stream.offset + attribute.offset,
                          static_cast<GLsizei>(stream.stride));
        }
        used |= 1u << attribute.location;
    }
    DisableUnusedAttributes(used);
    return true;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    // Zero has two meanings here: nothing to draw, which succeeds, and an unknown type or
    // excessive count, which fails. primitiveCount tells them apart.
    const UINT count = ElementCount(type, primitiveCount);
    if (count == 0)
        return primitiveCount == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    NoteVertexColors(BufferColorsUniform());
    if (!PrepareDraw())
        return D3D_OK;
    // Every stream the layout reads must hold the vertices drawn.
    for (const VertexAttribute& attribute : CurrentLayout()->attributes) {
        const StreamSource& stream = m_streams[attribute.stream];
        // A stream without a buffer is passed over here because ApplyVertexInput reports it and
        // makes the draw fail.
        if (stream.buffer != nullptr) {
            D3DVERTEXBUFFER_DESC desc;
            stream.buffer->GetDesc(&desc);
            // Calculated in 64 bits, since a large startVertex times the stride could wrap in 32.
            // The last vertex is startVertex + count - 1: start 10 and count 3 make it vertex 12,
            // at byte 192 with a stride of 16. count is at least 1 here, so the subtraction cannot
            // go below zero.
            const uint64_t end = stream.offset + (static_cast<uint64_t>(startVertex) + count - 1) * stream.stride +
                                 attribute.offset;
            if (end >= desc.Size)
                return D3DERR_INVALIDCALL;
        }
    }
    if (!ApplyVertexInput(m_streams.data(), 0))
        return D3DERR_INVALIDCALL;
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT, UINT, UINT startIndex,
                                     UINT primitiveCount)
{
    const UINT count = ElementCount(type, primitiveCount);
    if (count == 0)
        return primitiveCount == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    if (m_indices == nullptr)
        return D3DERR_INVALIDCALL;
    const UINT indexSize = m_indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    // Indices are checked in bytes and in 64 bits: start 6 with two triangles of 16-bit indices
    // needs (6 + 6) * 2 = 24 bytes. This comes before PrepareDraw, so a bad range changes no GL
    // state.
    if ((static_cast<uint64_t>(startIndex) + count) * indexSize > m_indices->Length())
        return D3DERR_INVALIDCALL;
    NoteVertexColors(BufferColorsUniform());
    if (!PrepareDraw())
        return D3D_OK;
    if (!ApplyVertexInput(m_streams.data(), 0))
        return D3DERR_INVALIDCALL;
    m_gl.BindElementBuffer(m_indices->Prepare());
    // GL takes the start as a byte offset into the element buffer, so index 6 of 16 bits is offset
    // 12. baseVertexIndex is added to each index after it is fetched and may be negative.
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * indexSize),
                             baseVertexIndex);
    return D3D_OK;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    const UINT count = ElementCount(type, primitiveCount);
    // Checked before stream 0 is cleared, so an invalid call leaves the caller's stream in place.
    // A valid call with nothing to draw does clear it.
    if (vertices == nullptr || stride == 0 || (count == 0 && primitiveCount != 0))
        return D3DERR_INVALIDCALL;
    // Drawing from user memory leaves stream 0 empty, as in Direct3D.
    SetStreamSource(0, nullptr, 0, 0);
    if (count == 0)
        return D3D_OK;
    const VertexLayout* layout = CurrentLayout();
    // Unlike buffers, user memory can be read directly, so the colours themselves are examined
    // even when the layout has them. PrepareDraw depends on the answer, so the order matters.
    NoteVertexColors(layout != nullptr && VertexColorsUniform(*layout, vertices, count, stride));
    if (!PrepareDraw())
        return D3D_OK;
    m_gl.BindArrayBuffer(m_vertexRing.Name());
    // Written only after PrepareDraw has agreed, so a skipped draw takes no room in the ring.
    // Passing the stride as the last argument makes the offset a multiple of it, which the
    // division below needs.
    const GLintptr offset = m_vertexRing.Write(vertices, static_cast<GLsizeiptr>(count) * stride, stride);
    ApplyVertexInput(nullptr, static_cast<GLsizei>(stride));
    // The offset becomes a vertex number: 4800 bytes at a stride of 24 start the draw at vertex
    // 200.
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(offset / stride), static_cast<GLsizei>(count));
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT vertexCount,
                                       UINT primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                       const void* vertices, UINT stride)
{
    const UINT count = ElementCount(type, primitiveCount);
    if (vertices == nullptr || indices == nullptr || stride == 0 || vertexCount == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) || (count == 0 && primitiveCount != 0))
        return D3DERR_INVALIDCALL;
    // Stream 0 and the index buffer are both left empty by this call, as Direct3D specifies, even
    // when there is nothing to draw. Invalid calls have returned above and keep them.
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    if (count == 0)
        return D3D_OK;
    const VertexLayout* layout = CurrentLayout();
    // Only the vertexCount vertices from minVertexIndex on are examined, the same range that is
    // copied below. Vertices before it are not read.
    NoteVertexColors(layout != nullptr &&
                     VertexColorsUniform(*layout, static_cast<const uint8_t*>(vertices) +
                                                      static_cast<size_t>(minVertexIndex) * stride,
                                         vertexCount, stride));
    if (!PrepareDraw())
        return D3D_OK;
    const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    m_gl.BindArrayBuffer(m_vertexRing.Name());
    const GLintptr vertexOffset =
        m_vertexRing.Write(static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minVertexIndex) * stride,
                           static_cast<GLsizeiptr>(vertexCount) * stride, stride);
    m_gl.BindElementBuffer(m_indexRing.Name());
    // Aligned to the index size, as GL expects of index offsets. The result is used directly as a
    // byte offset, unlike the vertex offset, which is turned into a vertex number.
    const GLintptr indexOffset = m_indexRing.Write(indices, static_cast<GLsizeiptr>(count) * indexSize, indexSize);
    ApplyVertexInput(nullptr, static_cast<GLsizei>(stride));
    // Index i names vertex i of the caller's array, which now starts at
    // minVertexIndex in the ring.
    const GLint base = static_cast<GLint>(vertexOffset / stride) - static_cast<GLint>(minVertexIndex);
    // With minVertexIndex 100 and the copy at byte 4800 with stride 24, base is 200 - 100 = 100.
    // Index 105 then reads ring vertex 205, the sixth one copied. base is negative when the copy
    // lies nearer the ring's start than minVertexIndex; the sums still land inside the copy for
    // indices in the declared range.
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(count),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(indexOffset), base);
    return D3D_OK;
}

} // namespace platform::d3d9
