/*
 * Saves the back-buffer pixels under the cursor in a small texture and later copies them into a
 * picture taken of that frame. The texture is created on first use and kept between frames, while
 * g_kept alone tells whether its pixels count. KeepUnderCursor or ForgetUnderCursor sets that
 * state and PutBackUnderCursor reads it without clearing it.
 */
#include "shell/UnderCursor.h"

#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"

namespace {

constexpr UINT kPieceSize = 32;

D3DTexture* g_piece = nullptr;
RECT g_kept{}; // where the piece came from; empty when none is kept

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Level 0 of the piece's texture, or null; the caller releases it.
IDirect3DSurface9* PieceSurface()
{
    IDirect3DSurface9* surface = nullptr;
    if (g_piece == nullptr || g_piece->m_texture == nullptr || FAILED(g_piece->m_texture->GetSurfaceLevel(0, &surface)))
        return nullptr;
    return surface;
}

} // namespace

void KeepUnderCursor(IDirect3DDevice9* device, const RECT& cell)
{
    // Cleared first, so that an early return or a failed copy does not leave an older frame's
    // piece in force.
    g_kept = {};
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    const RECT clipped{std::max<LONG>(cell.left, 0), std::max<LONG>(cell.top, 0),
                       std::min<LONG>(cell.right, static_cast<LONG>(screen.BackBufferWidth)),
                       std::min<LONG>(cell.bottom, static_cast<LONG>(screen.BackBufferHeight))};
    // A cell larger than the texture is not kept, so the pixels are stored unscaled in its top
    // left corner.
    if (IsEmpty(clipped) || clipped.right - clipped.left > static_cast<LONG>(kPieceSize) ||
        clipped.bottom - clipped.top > static_cast<LONG>(kPieceSize))
        return;
    // After a failure the pointer is null again, so the next call retries.
    if (g_piece == nullptr &&
        FAILED(D3D_CreateTexture(&g_piece, kPieceSize, kPieceSize, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT)))
        g_piece = nullptr;
    IDirect3DSurface9* piece = PieceSurface();
    IDirect3DSurface9* backBuffer = nullptr;
    if (piece != nullptr && SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        const RECT into{0, 0, clipped.right - clipped.left, clipped.bottom - clipped.top};
        // Set only after the copy succeeded, so a non-empty g_kept means the texture holds these
        // pixels.
        if (SUCCEEDED(device->StretchRect(backBuffer, &clipped, piece, &into, D3DTEXF_POINT)))
            g_kept = clipped;
        backBuffer->Release();
    }
    if (piece != nullptr)
        piece->Release();
}

void ForgetUnderCursor() { g_kept = {}; }

void PutBackUnderCursor(IDirect3DDevice9* device, IDirect3DSurface9* copy)
{
    D3DSURFACE_DESC target{};
    if (IsEmpty(g_kept) || copy == nullptr || FAILED(copy->GetDesc(&target)))
        return;
    IDirect3DSurface9* piece = PieceSurface();
    if (piece == nullptr)
        return;
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    // The product is taken in 64 bits and the divisor is at least 1. With a back buffer 640 wide
    // and a copy 320 wide, 101 becomes 50.
    auto scaled = [](LONG value, UINT to, UINT from) {
        return static_cast<LONG>(static_cast<long long>(value) * to / std::max<UINT>(from, 1));
    };
    const RECT from{0, 0, g_kept.right - g_kept.left, g_kept.bottom - g_kept.top};
    const RECT into{scaled(g_kept.left, target.Width, screen.BackBufferWidth),
                    scaled(g_kept.top, target.Height, screen.BackBufferHeight),
                    scaled(g_kept.right, target.Width, screen.BackBufferWidth),
                    scaled(g_kept.bottom, target.Height, screen.BackBufferHeight)};
    // In a much smaller copy both edges can round to the same value, which leaves nothing to draw.
    if (!IsEmpty(into))
        device->StretchRect(piece, &from, copy, &into, D3DTEXF_POINT);
    piece->Release();
}

void ReleaseUnderCursor()
{
    g_kept = {};
    if (g_piece != nullptr)
        g_piece->Release();
    g_piece = nullptr;
}
