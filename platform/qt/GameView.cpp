#include "platform/qt/GameView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/os/PlatformLog.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Messages.h"

namespace platform::qt {

GameView::GameView(HWND window) : m_window(window)
{
    setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    // The device paces itself; presenting never waits for the display.
    format.setSwapInterval(0);
    setFormat(format);
    RegisterGlSurface(m_window, this);
}

GameView::~GameView()
{
    RegisterGlSurface(m_window, nullptr);
    if (m_context)
        m_context->doneCurrent();
}

bool GameView::MakeCurrent()
{
    if (m_contextFailed)
        return false;
    if (!m_context) {
        create();
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(requestedFormat());
        if (!m_context->create()) {
            PlatformLog("qt: no OpenGL 3.3 core context for the game window");
            m_contextFailed = true;
            return false;
        }
    }
    return m_context->makeCurrent(this);
}

unsigned GameView::Framebuffer() const { return m_context ? m_context->defaultFramebufferObject() : 0; }

int GameView::Width() const { return static_cast<int>(width() * devicePixelRatio()); }
int GameView::Height() const { return static_cast<int>(height() * devicePixelRatio()); }

void GameView::SwapBuffers()
{
    if (m_context && isExposed())
        m_context->swapBuffers(this);
}

void GameView::exposeEvent(QExposeEvent*)
{
    if (isExposed())
        PostMessageA(m_window, WM_PAINT, 0, 0);
}

void GameView::keyPressEvent(QKeyEvent* event) { PostKeyEvent(m_window, *event, true); }
void GameView::keyReleaseEvent(QKeyEvent* event) { PostKeyEvent(m_window, *event, false); }
void GameView::mouseMoveEvent(QMouseEvent* event) { PostMouseMove(m_window, *event); }
void GameView::mousePressEvent(QMouseEvent* event) { PostMouseButton(m_window, *event, true, false); }
void GameView::mouseReleaseEvent(QMouseEvent* event) { PostMouseButton(m_window, *event, false, false); }
void GameView::mouseDoubleClickEvent(QMouseEvent* event) { PostMouseButton(m_window, *event, true, true); }
void GameView::wheelEvent(QWheelEvent* event) { PostMouseWheel(m_window, *event); }

void GameView::focusInEvent(QFocusEvent*)
{
    PostActivation(m_window, true, QGuiApplication::mouseButtons() != Qt::NoButton);
}

void GameView::focusOutEvent(QFocusEvent*) { PostActivation(m_window, false, false); }

} // namespace platform::qt
