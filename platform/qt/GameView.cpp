#include "platform/qt/GameView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/qt/ClickActivation.h"
#include "platform/qt/WindowGlSurface.h"
#include "platform/qt/WindowInput.h"
#include "platform/win32/Messages.h"

namespace platform::qt {

GameView::GameView(HWND window, ClickActivation& clicks) : m_window(window), m_clicks(clicks)
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(GameSurfaceFormat());
}

void GameView::exposeEvent(QExposeEvent*)
{
    if (isExposed())
        PostMessageA(m_window, WM_PAINT, 0, 0);
}

void GameView::keyPressEvent(QKeyEvent* event)
{
    m_clicks.KeyPressed();
    PostKeyEvent(m_window, *event, true);
}

void GameView::keyReleaseEvent(QKeyEvent* event) { PostKeyEvent(m_window, *event, false); }
POINT GameView::ToClient(const QMouseEvent& event) const
{
    // Where the event lies in the layout Qt has set and the game was told
    // of: the X server shows it only once the window manager has moved the
    // window, and an event made meanwhile (just after a display switch) has
    // its own position relative to the view's old place and size.
    const QPointF at = mapFromGlobal(event.globalPosition());
    const SIZE view{width(), height()};
    const SIZE client{m_clientSize.width(), m_clientSize.height()};
    return ViewToClient(at.x(), at.y(), view, client);
}

void GameView::mouseMoveEvent(QMouseEvent* event) { PostMouseMove(m_window, *event, ToClient(*event)); }
void GameView::mousePressEvent(QMouseEvent* event) { PostPress(*event, false); }
void GameView::mouseReleaseEvent(QMouseEvent* event)
{
    PostMouseButton(m_window, *event, ToClient(*event), false, false);
}
void GameView::mouseDoubleClickEvent(QMouseEvent* event) { PostPress(*event, true); }
void GameView::wheelEvent(QWheelEvent* event) { PostMouseWheel(m_window, *event); }

void GameView::PostPress(const QMouseEvent& event, bool doubleClick)
{
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // A button the game does not take (a side button) that brought the
    // program to the front leaves no click to swallow.
    if (m_clicks.IsActivatingPress(active, static_cast<uint32_t>(event.timestamp())) &&
        IsGameButton(event))
        PostClickActivation(m_window);
    PostMouseButton(m_window, event, ToClient(event), true, doubleClick);
}

} // namespace platform::qt
