#include "platform/qt/GameView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/qt/WindowGlSurface.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Messages.h"

namespace platform::qt {

GameView::GameView(HWND window) : m_window(window)
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(GameSurfaceFormat());
}

void GameView::exposeEvent(QExposeEvent*)
{
    if (isExposed())
        PostMessageA(m_window, WM_PAINT, 0, 0);
}

void GameView::keyPressEvent(QKeyEvent* event) { PostKeyEvent(m_window, *event, true); }
void GameView::keyReleaseEvent(QKeyEvent* event) { PostKeyEvent(m_window, *event, false); }
POINT GameView::ToClient(const QMouseEvent& event) const
{
    const SIZE view{width(), height()};
    const SIZE client{m_clientSize.width(), m_clientSize.height()};
    return ViewToClient(event.position().x(), event.position().y(), view, client);
}

void GameView::mouseMoveEvent(QMouseEvent* event) { PostMouseMove(m_window, *event, ToClient(*event)); }
void GameView::mousePressEvent(QMouseEvent* event) { PostMouseButton(m_window, *event, ToClient(*event), true, false); }
void GameView::mouseReleaseEvent(QMouseEvent* event)
{
    PostMouseButton(m_window, *event, ToClient(*event), false, false);
}
void GameView::mouseDoubleClickEvent(QMouseEvent* event)
{
    PostMouseButton(m_window, *event, ToClient(*event), true, true);
}
void GameView::wheelEvent(QWheelEvent* event) { PostMouseWheel(m_window, *event); }

void GameView::focusInEvent(QFocusEvent*)
{
    PostActivation(m_window, true, QGuiApplication::mouseButtons() != Qt::NoButton);
}

void GameView::focusOutEvent(QFocusEvent*) { PostActivation(m_window, false, false); }

} // namespace platform::qt
