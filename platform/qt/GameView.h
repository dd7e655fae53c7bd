// The game's drawing area: a QWindow with an OpenGL 3.3 core context that
// the Direct3D layer presents into, and whose input becomes window messages.
#pragma once

#include <QOpenGLContext>
#include <QWindow>
#include <memory>

#include "platform/gl/GlSurface.h"

namespace platform::qt {

class GameView final : public QWindow, public GlSurface {
public:
    explicit GameView(HWND window);
    ~GameView() override;

    // GlSurface
    bool MakeCurrent() override;
    unsigned Framebuffer() const override;
    int Width() const override;
    int Height() const override;
    void SwapBuffers() override;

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
    std::unique_ptr<QOpenGLContext> m_context;
    bool m_contextFailed = false;
};

} // namespace platform::qt
