// Clearing and filling surfaces and copying between them.
#include <algorithm>
#include <array>

#include "platform/d3d9/gl/Device.h"
#include "platform/d3d9/gl/Surface.h"
#include "platform/d3d9/gl/Texture.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

// Gives null for a null pointer as well as for a surface of another class, so the checks below
// catch both with one test.
Surface* AsSurface(IDirect3DSurface9* surface) { return dynamic_cast<Surface*>(surface); }

// A colour surface backed by a GL texture, which can therefore be attached to a framebuffer or
// written on the GPU. Accepts null and answers false.
bool IsGpuColor(const Surface* surface)
{
    return surface != nullptr && surface->GlTexture() != 0 && !surface->Info().depth;
}

// A surface whose pixels live in system memory alone, so Bytes() can be read or written without a
// copy on the GPU falling out of step.
bool IsSystemMemory(const Surface* surface)
{
    return surface != nullptr && surface->HasSystemCopy() && !surface->OnGpu();
}

// Edges are exclusive on the right and bottom: a 64x32 surface gives {0, 0, 64, 32}.
RECT WholeOf(const Surface& surface)
{
    return {0, 0, static_cast<LONG>(surface.Width()), static_cast<LONG>(surface.Height())};
}

// Compressed surfaces are copied whole only.
bool CopyableArea(const FormatInfo& info, const RECT& rect, const Surface& surface)
{
    const RECT whole = WholeOf(surface);
    return !info.compressed || (rect.left == whole.left && rect.top == whole.top && rect.right == whole.right &&
                                rect.bottom == whole.bottom);
}

// Picks one byte of the colour and scales it to 0..1. For 0xFF804020 and shift 16 the byte is
// 0x80, giving 128 / 255, about 0.502.
float Channel(D3DCOLOR color, int shift) { return ((color >> shift) & 0xFF) / 255.0f; }

// The colour as the format stores it: each stored channel takes the channel
// that sampling reads from it, so A8 keeps its alpha in red. A format without
// alpha stays opaque, for blending with it.
std::array<float, 4> StoredColor(const FormatInfo& format, D3DCOLOR color)
{
    // D3DCOLOR is laid out as ARGB from the top byte down, hence shifts 16, 8, 0 and 24 for red,
    // green, blue and alpha.
    const float sampled[4] = {Channel(color, 16), Channel(color, 8), Channel(color, 0),
                              format.alpha ? Channel(color, 24) : 1.0f};
    std::array<float, 4> stored = {sampled[0], sampled[1], sampled[2], sampled[3]};
    // Inverts the swizzle: for each stored channel it looks for the first sampled channel that
    // reads it. If only alpha reads red, stored[0] becomes sampled[3]. A channel that nothing
    // reads keeps its own value.
    for (int channel = 0; channel < 4; ++channel) {
        for (int read = 0; read < 4; ++read) {
            // GL_RED, GL_GREEN, GL_BLUE and GL_ALPHA are consecutive constants, so adding the
            // channel number names the right one. GL_ZERO and GL_ONE match none.
            if (format.swizzle[read] == GL_RED + channel) {
                stored[channel] = sampled[read];
                break;
            }
        }
    }
    return stored;
}

} // namespace

// Attaches colour alone, with no depth buffer. The attachment stays with the framebuffer object
// until the next call replaces it.
void Device::BindSurfaceForDrawing(GLuint framebuffer, Surface& surface)
{
    m_gl.BindFramebuffer(framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.GlTexture(),
                           surface.GlLevel());
}

void Device::BindSurfaceForReading(GLuint framebuffer, Surface& surface)
{
    m_gl.BindReadFramebuffer(framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.GlTexture(),
                           surface.GlLevel());
}

// glClear obeys the scissor rectangle and the write masks, so this limits the area with the
// scissor and opens the mask of each buffer to be cleared. Width and height must not be negative,
// which glScissor rejects.
void Device::ClearRect(GLint x, GLint y, GLsizei width, GLsizei height, DWORD flags, D3DCOLOR color, float z,
                       DWORD stencil, const FormatInfo& format)
{
    m_gl.Enable(GlState::kScissorTest, true);
    m_gl.Scissor(x, y, width, height);
    GLbitfield buffers = 0;
    if (flags & D3DCLEAR_TARGET) {
        m_gl.ColorMask(0xF);
        const std::array<float, 4> stored = StoredColor(format, color);
        glClearColor(stored[0], stored[1], stored[2], stored[3]);
        buffers |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        // With depth writes off, as a draw may have left them, glClear would leave the depth
        // buffer unchanged.
        m_gl.DepthMask(true);
        // Keeps the depth in range: 1.5 clears to 1.0.
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        buffers |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        m_gl.StencilWriteMask(0xFF);
        // Stencil values are cut to eight bits, matching the write mask: 0x1FF clears to 0xFF.
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        buffers |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(buffers);
    // The masks and the scissor no longer match the Direct3D states, so they are marked to be
    // applied again before drawing.
    m_dirty |= kDirtyRaster | kDirtyScissor | kDirtyColorMask | kDirtyDepthStencil;
}

// Uses the second copy framebuffer, so the current render target stays attached to its own. The
// surface is told afterwards that its GPU contents have changed.
void Device::FillSurface(Surface& surface, const RECT& rect, D3DCOLOR color)
{
    MakeCurrent();
    BindSurfaceForDrawing(m_copyFramebuffers[1], surface);
    ClearRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, D3DCLEAR_TARGET, color, 0.0f, 0,
              surface.Info());
    surface.GpuWritten();
}

// Wrong flags are reported even on a lost device; after that, a lost device or a call without
// flags succeeds with nothing done. Surfaces hold their top row first, so Direct3D's y values
// serve as GL's without a flip.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && m_depthStencil == nullptr)
        return D3DERR_INVALIDCALL;
    if ((flags & D3DCLEAR_STENCIL) != 0 && !m_depthStencil->Info().stencil)
        return D3DERR_INVALIDCALL;
    if (m_cooperativeLevel != D3D_OK || flags == 0)
        return D3D_OK;
    MakeCurrent();
    ApplyFramebuffer();
    if (!m_framebufferComplete)
        return D3D_OK;
    // Clears reach only the viewport (and the scissor rectangle while it is on).
    const D3DVIEWPORT9& v = m_state.viewport;
    RECT area = {static_cast<LONG>(v.X), static_cast<LONG>(v.Y), static_cast<LONG>(v.X + v.Width),
                 static_cast<LONG>(v.Y + v.Height)};
    // Intersects the two: a viewport from x 0 to 640 and a scissor from 600 to 700 leave 600 to
    // 640. Rectangles that do not meet leave an empty or inverted area, which is skipped below.
    if (m_state.renderStates[D3DRS_SCISSORTESTENABLE]) {
        const RECT& s = m_state.scissor;
        area = {std::max(area.left, s.left), std::max(area.top, s.top), std::min(area.right, s.right),
                std::min(area.bottom, s.bottom)};
    }
    // Without a usable rectangle list, a single piece covers the whole area.
    const DWORD pieces = (count > 0 && rects != nullptr) ? count : 1;
    for (DWORD i = 0; i < pieces; ++i) {
        RECT piece = area;
        if (count > 0 && rects != nullptr) {
            piece = {std::max(area.left, rects[i].x1), std::max(area.top, rects[i].y1), std::min(area.right, rects[i].x2),
                     std::min(area.bottom, rects[i].y2)};
        }
        // Pieces that fall outside the area come out empty or inverted and must not reach
        // ClearRect as negative sizes.
        if (piece.left < piece.right && piece.top < piece.bottom)
            ClearRect(piece.left, piece.top, piece.right - piece.left, piece.bottom - piece.top, flags, color, z,
                      stencil, m_renderTarget->Info());
    }
    // Reported once after all pieces, not per rectangle.
    if (flags & D3DCLEAR_TARGET)
        m_renderTarget->GpuWritten();
    return D3D_OK;
}

// Fills a default-pool colour surface, whether or not it is the current render target. A rectangle
// reaching outside the surface is refused, not clipped.
HRESULT Device::ColorFill(IDirect3DSurface9* target, const RECT* rect, D3DCOLOR color)
{
    Surface* surface = AsSurface(target);
    if (!IsGpuColor(surface) || surface->SurfacePool() != D3DPOOL_DEFAULT)
        return D3DERR_INVALIDCALL;
    const RECT area = rect != nullptr ? *rect : WholeOf(*surface);
    if (!RectInside(area, surface->Width(), surface->Height()))
        return D3DERR_INVALIDCALL;
    FillSurface(*surface, area, color);
    return D3D_OK;
}

// Uploads from system memory to a default-pool surface. Formats must be equal, as nothing is
// converted, and the area keeps its size, as nothing is scaled.
HRESULT Device::UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                              const POINT* destPoint)
{
    Surface* from = AsSurface(source);
    Surface* to = AsSurface(destination);
    if (!IsSystemMemory(from) || !IsGpuColor(to) || to->SurfacePool() != D3DPOOL_DEFAULT ||
        from->Info().format != to->Info().format)
        return D3DERR_INVALIDCALL;
    const RECT area = sourceRect != nullptr ? *sourceRect : WholeOf(*from);
    const POINT at = destPoint != nullptr ? *destPoint : POINT{0, 0};
    // The source area moved to the destination point. Area {16, 8, 48, 40} placed at {100, 50}
    // becomes {100, 50, 132, 82}.
    const RECT target = {at.x, at.y, at.x + area.right - area.left, at.y + area.bottom - area.top};
    const FormatInfo& info = from->Info();
    // Both ends are checked for compressed formats, so such a copy needs surfaces of equal size as
    // well as a full source area.
    if (!RectInside(area, from->Width(), from->Height()) || !RectInside(target, to->Width(), to->Height()) ||
        !CopyableArea(info, area, *from) || !CopyableArea(info, target, *to))
        return D3DERR_INVALIDCALL;
    // Address of the area's first pixel. With a pitch of 256, 4 bytes per pixel, top 8 and left 16
    // it is 8 * 256 + 16 * 4 = 2112 bytes in. Compressed areas start at 0, 0, so their offset is
    // 0.
    to->Write(from->Bytes() + static_cast<size_t>(area.top) * from->Pitch() + static_cast<size_t>(area.left) * info.bytes,
              from->Pitch(), target);
    return D3D_OK;
}

// Uploads whole levels from a system-memory texture to a default-pool one. Format and top-level
// size must agree, so that levels of the same number match in size.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination)
{
    auto* from = dynamic_cast<Texture*>(source);
    auto* to = dynamic_cast<Texture*>(destination);
    if (from == nullptr || to == nullptr || from->Pool() != D3DPOOL_SYSTEMMEM || to->Pool() != D3DPOOL_DEFAULT ||
        from->Info().format != to->Info().format || from->Level(0).Width() != to->Level(0).Width() ||
        from->Level(0).Height() != to->Level(0).Height())
        return D3DERR_INVALIDCALL;
    // Copies the levels both have, counted from the largest. With 5 and 3 levels, 0 to 2 are
    // copied and the rest stay as they were.
    const UINT levels = std::min(from->GetLevelCount(), to->GetLevelCount());
    for (UINT level = 0; level < levels; ++level) {
        Surface& in = from->Level(level);
        to->Level(level).Write(in.Bytes(), in.Pitch(), WholeOf(in));
    }
    return D3D_OK;
}

// The way back from GPU to system memory. It takes no rectangles, so size and format must match
// exactly.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    Surface* from = AsSurface(renderTarget);
    Surface* to = AsSurface(destination);
    if (!IsGpuColor(from) || !IsSystemMemory(to) || from->Info().format != to->Info().format ||
        from->Width() != to->Width() || from->Height() != to->Height())
        return D3DERR_INVALIDCALL;
    from->ReadGpu(to->Bytes(), to->Pitch());
    return D3D_OK;
}

// Copies between two GPU colour surfaces, scaling if the rectangles differ in size. A surface
// cannot be its own source, and compressed ones are refused because GL cannot render to them.
HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    Surface* from = AsSurface(source);
    Surface* to = AsSurface(destination);
    if (!IsGpuColor(from) || !IsGpuColor(to) || from == to || from->Info().compressed || to->Info().compressed)
        return D3DERR_INVALIDCALL;
    const RECT in = sourceRect != nullptr ? *sourceRect : WholeOf(*from);
    const RECT out = destRect != nullptr ? *destRect : WholeOf(*to);
    if (!RectInside(in, from->Width(), from->Height()) || !RectInside(out, to->Width(), to->Height()))
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    BindSurfaceForReading(m_copyFramebuffers[0], *from);
    BindSurfaceForDrawing(m_copyFramebuffers[1], *to);
    // A blit is cut off by the scissor test, so one left on by a draw or ClearRect would trim the
    // copy.
    m_gl.Enable(GlState::kScissorTest, false);
    m_gl.ColorMask(0xF);
    m_dirty |= kDirtyRaster | kDirtyColorMask;
    // Both hold their top row first, so no flip.
    glBlitFramebuffer(in.left, in.top, in.right, in.bottom, out.left, out.top, out.right, out.bottom,
                      GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC ? GL_LINEAR : GL_NEAREST);
    to->GpuWritten();
    return D3D_OK;
}

} // namespace platform::d3d9
