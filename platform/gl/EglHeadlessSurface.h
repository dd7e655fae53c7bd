// An off-screen OpenGL 3.3 core context on EGL with Mesa's surfaceless
// platform: no window and no display server. Headless runs and tests draw
// through it; its framebuffer is an ordinary framebuffer object.
#pragma once

#include <memory>

#include "platform/gl/GlSurface.h"

namespace platform {

class EglHeadlessSurface final : public GlSurface {
public:
    // Null (with a log line) when EGL offers no such context.
    static std::unique_ptr<EglHeadlessSurface> Create(int width, int height);
    ~EglHeadlessSurface() override;

    bool MakeCurrent() override;
    unsigned Framebuffer() const override { return m_framebuffer; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SwapBuffers() override {}

private:
    EglHeadlessSurface() = default;

    void* m_display = nullptr;
    void* m_context = nullptr;
    unsigned m_framebuffer = 0;
    unsigned m_colorBuffer = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace platform
