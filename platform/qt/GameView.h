// The game's drawing area: an OpenGL window that the Direct3D layer
// presents into (through WindowGlSurface), and whose input becomes window
// messages.
#pragma once

#include <QWindow>

#include "platform/win32/Types.h"

namespace platform::qt {

class ClickActivation;

class GameView final : public QWindow {
public:
    GameView(HWND window, ClickActivation& clicks);

    // The client size the game's window has (its back buffer); the view may
    // be larger in full screen, where the picture is stretched over it.
    void SetClientSize(QSize size) { m_clientSize = size; }
    QSize ClientSize() const { return m_clientSize.isEmpty() ? size() : m_clientSize; }

protected:
    void exposeEvent(QExposeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    POINT ToClient(const QMouseEvent& event) const;
    void PostPress(const QMouseEvent& event, bool doubleClick);

    HWND m_window;
    ClickActivation& m_clicks;
    QSize m_clientSize;
};

} // namespace platform::qt
