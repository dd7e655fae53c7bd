// The GL surface of a game window: an OpenGL 3.3 core context that draws
// into the window's view. The device keeps using it after the window is gone
// (to release its resources at shutdown), so it outlives the view: without
// one, the context is made current on a small offscreen surface.
#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "platform/gl/GlSurface.h"
#include "platform/gl/PresentPacer.h"

namespace platform::qt {

class WindowGlSurface final : public GlSurface {
public:
    explicit WindowGlSurface(QWindow* view);
    ~WindowGlSurface() override;

    bool MakeCurrent() override;
    unsigned Framebuffer() const override;
    int Width() const override;
    int Height() const override;
    // Shows the frame, at most once per refresh of the view's screen.
    void SwapBuffers() override;

private:
    bool CreateContext();

    QPointer<QWindow> m_view;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_fallback;
    PresentPacer m_pacer{SteadyPacingClock()};
    bool m_contextFailed = false;
    int m_width = 0;
    int m_height = 0;
};

// The requested format of game views and their contexts.
QSurfaceFormat GameSurfaceFormat();

} // namespace platform::qt
