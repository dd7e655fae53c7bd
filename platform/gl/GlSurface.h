// Where the Direct3D layer draws: an OpenGL 3.3 core context and the
// framebuffer that presenting fills. The window backend registers one per
// game window; without one (headless runs, tests) the device makes an
// off-screen surface of its own on EGL.
#pragma once

#include "platform/win32/Types.h"

namespace platform {

class GlSurface {
public:
    virtual ~GlSurface() = default;

    // Makes the context current on the calling thread.
    virtual bool MakeCurrent() = 0;
    // The GL framebuffer object that Present draws into (0: the window's own).
    virtual unsigned Framebuffer() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Shows what was presented (a no-op for off-screen surfaces).
    virtual void SwapBuffers() = 0;
};

// The window backend ties a surface to a window; null removes it.
void RegisterGlSurface(HWND window, GlSurface* surface);
// The surface registered for the window, or null.
GlSurface* FindGlSurface(HWND window);

} // namespace platform
