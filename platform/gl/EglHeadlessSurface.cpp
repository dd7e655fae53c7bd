/*
 * Builds an OpenGL 3.3 core context that has no window, and a framebuffer object with one RGBA8
 * colour renderbuffer to draw into. Create stores the display and context first, because
 * MakeCurrent reads both, and makes the GL objects only once the context is current. The
 * destructor tears down in reverse order and also copes with an object that Create gave up on
 * halfway.
 */
#include "platform/gl/EglHeadlessSurface.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/os/PlatformLog.h"

namespace platform {

std::unique_ptr<EglHeadlessSurface> EglHeadlessSurface::Create(int width, int height)
{
    // Plain eglGetDisplay has no surfaceless platform; the EXT entry point does.
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        PlatformLog("EGL: no surfaceless display (error 0x%x)", eglGetError());
        return nullptr;
    }
    // The bound API decides what eglCreateContext makes. The default is OpenGL ES, which knows no
    // core profile.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        PlatformLog("EGL: no desktop OpenGL (error 0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION, 3,
        EGL_CONTEXT_MINOR_VERSION, 3,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
        EGL_NONE,
    };
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        PlatformLog("EGL: no OpenGL 3.3 core context (error 0x%x)", eglGetError());
        return nullptr;
    }
    // From here the object owns the context, so the early return below destroys it through the
    // destructor.
    std::unique_ptr<EglHeadlessSurface> surface(new EglHeadlessSurface());
    surface->m_display = display;
    surface->m_context = context;
    surface->m_width = width;
    surface->m_height = height;
    if (!surface->MakeCurrent()) {
        PlatformLog("EGL: cannot make the context current (error 0x%x)", eglGetError());
        return nullptr;
    }
    glGenRenderbuffers(1, &surface->m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &surface->m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, surface->m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->m_colorBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return surface;
}

EglHeadlessSurface::~EglHeadlessSurface()
{
    if (m_context == nullptr)
        return;
    // GL names can only be deleted while their context is current. Names still 0 are ignored.
    if (MakeCurrent()) {
        glDeleteFramebuffers(1, &m_framebuffer);
        glDeleteRenderbuffers(1, &m_colorBuffer);
    }
    // Releases the context first: EGL only marks a current context for destruction and keeps it
    // alive until it is released.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    // The display stays initialised: EGL shares it between all contexts of
    // the process, and terminating it would pull it from under other ones.
}

bool EglHeadlessSurface::MakeCurrent()
{
    return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

} // namespace platform
