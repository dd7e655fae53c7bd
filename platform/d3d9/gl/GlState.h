// The OpenGL state the device last set, so that a call repeating it is
// skipped. The device is the only user of its context, so the copy stays true.
#pragma once

#include <array>

#include <epoxy/gl.h>

namespace platform::d3d9 {

class GlState {
public:
    enum Capability { kBlend, kDepthTest, kStencilTest, kCullFace, kScissorTest, kPolygonOffset, kCapabilityCount };

    struct StencilSide {
        GLenum func = GL_ALWAYS;
        GLint ref = 0;
        GLuint mask = ~0u;
        GLenum fail = GL_KEEP;
        GLenum depthFail = GL_KEEP;
        GLenum pass = GL_KEEP;
        bool operator==(const StencilSide&) const = default;
    };

    // Forgets everything known: the next call of each kind goes to GL.
    void Invalidate();

    void Enable(Capability capability, bool enable);
    void UseProgram(GLuint program);
    void BindFramebuffer(GLuint framebuffer);
    void BindReadFramebuffer(GLuint framebuffer);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    // Also makes the unit the active one.
    void BindTexture(GLuint unit, GLenum target, GLuint texture);
    // Forgets a texture, buffer or framebuffer that is being deleted.
    void Forget(GLuint name);

    void BlendFunc(GLenum sourceColor, GLenum destColor, GLenum sourceAlpha, GLenum destAlpha);
    void BlendEquation(GLenum color, GLenum alpha);
    void BlendColor(GLuint argb);
    void DepthFunc(GLenum func);
    void DepthMask(bool write);
    // Bits 1 red, 2 green, 4 blue, 8 alpha.
    void ColorMask(GLuint mask);
    void Stencil(const StencilSide& front, const StencilSide& back);
    void StencilWriteMask(GLuint mask);
    void CullFace(GLenum face);
    void PolygonMode(GLenum mode);
    void PolygonOffset(float slope, float units);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void DepthRange(float nearZ, float farZ);
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    // Bit i enables GL_CLIP_DISTANCE0 + i, for the six user clip planes.
    void ClipDistances(GLuint mask);

private:
    static constexpr GLuint kUnknown = ~0u;
    static constexpr int kUnits = 17; // 16 sampler units and the copy unit

    std::array<int, kCapabilityCount> m_enabled{};
    GLuint m_program = kUnknown;
    GLuint m_drawFramebuffer = kUnknown;
    GLuint m_readFramebuffer = kUnknown;
    GLuint m_arrayBuffer = kUnknown;
    GLuint m_elementBuffer = kUnknown;
    GLuint m_activeUnit = kUnknown;
    std::array<GLuint, kUnits> m_textures{};
    std::array<GLenum, 4> m_blendFunc{};
    std::array<GLenum, 2> m_blendEquation{};
    GLuint m_blendColor = kUnknown;
    GLenum m_depthFunc = kUnknown;
    int m_depthMask = -1;
    GLuint m_colorMask = kUnknown;
    StencilSide m_stencil[2];
    bool m_stencilKnown = false;
    GLuint m_stencilWriteMask = kUnknown;
    GLenum m_cullFace = kUnknown;
    GLenum m_polygonMode = kUnknown;
    float m_polygonOffset[2] = {};
    bool m_polygonOffsetKnown = false;
    std::array<GLint, 4> m_viewport{};
    bool m_viewportKnown = false;
    float m_depthRange[2] = {};
    bool m_depthRangeKnown = false;
    std::array<GLint, 4> m_scissor{};
    bool m_scissorKnown = false;
    GLuint m_clipDistances = kUnknown;
};

} // namespace platform::d3d9
