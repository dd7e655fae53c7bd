#include "platform/qt/WindowGlSurface.h"

#include <QScreen>

#include "platform/os/PlatformLog.h"

namespace platform::qt {

QSurfaceFormat GameSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    // Presents are paced by the surface's own clock: a swap interval does
    // not block on every display server (Xvfb with llvmpipe ignores it).
    format.setSwapInterval(0);
    return format;
}

WindowGlSurface::WindowGlSurface(QWindow* view) : m_view(view)
{
    // Qt lets go of a context whose window goes; the device still counts on
    // it being current, so it moves to the offscreen surface at once.
    QObject::connect(view, &QObject::destroyed, [this] {
        if (m_context && QOpenGLContext::currentContext() == nullptr)
            MakeCurrent();
    });
}

WindowGlSurface::~WindowGlSurface()
{
    if (m_context)
        m_context->doneCurrent();
}

bool WindowGlSurface::CreateContext()
{
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(GameSurfaceFormat());
    if (!m_context->create()) {
        PlatformLog("qt: no OpenGL 3.3 core context for the game window");
        m_contextFailed = true;
        m_context.reset();
        return false;
    }
    return true;
}

bool WindowGlSurface::MakeCurrent()
{
    if (m_contextFailed || (!m_context && !CreateContext()))
        return false;
    if (m_view) {
        m_view->create();
        m_width = Width();
        m_height = Height();
        return m_context->makeCurrent(m_view);
    }
    if (!m_fallback) {
        m_fallback = std::make_unique<QOffscreenSurface>();
        m_fallback->setFormat(m_context->format());
        m_fallback->create();
    }
    return m_context->makeCurrent(m_fallback.get());
}

unsigned WindowGlSurface::Framebuffer() const
{
    return m_context && m_view ? m_context->defaultFramebufferObject() : 0;
}

int WindowGlSurface::Width() const
{
    return m_view ? static_cast<int>(m_view->width() * m_view->devicePixelRatio()) : m_width;
}

int WindowGlSurface::Height() const
{
    return m_view ? static_cast<int>(m_view->height() * m_view->devicePixelRatio()) : m_height;
}

void WindowGlSurface::SwapBuffers()
{
    if (!m_view)
        return;
    // Also while the view is hidden or minimised: nothing is shown then, so
    // there is all the less reason to draw faster.
    const QScreen* screen = m_view->screen();
    m_pacer.SetRefreshRate(screen != nullptr ? screen->refreshRate() : 0.0);
    m_pacer.WaitForRefresh();
    if (m_context && m_view->isExposed())
        m_context->swapBuffers(m_view);
}

} // namespace platform::qt
