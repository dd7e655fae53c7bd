// The game's drawing area: an OpenGL window that the Direct3D layer
// presents into (through WindowGlSurface), and whose input becomes window
// messages.
#pragma once

#include <QWindow>

#include "platform/win32/Types.h"

namespace platform::qt {

class GameView final : public QWindow {
public:
    explicit GameView(HWND window);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    HWND m_window;
};

} // namespace platform::qt
