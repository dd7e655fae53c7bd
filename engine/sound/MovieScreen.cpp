/*
 * Draws movie pictures with Direct3D as one textured quad on a black back buffer.
 * PresentMoviePicture converts the destination from window to back buffer coordinates, has
 * DrawMoviePicture upload and draw the picture, and presents the result if that worked. One
 * texture is kept between pictures in file-level variables and reused while device and size stay
 * the same. The device states that the drawing changes are saved beforehand and put back
 * afterwards, so other rendering finds them as it left them.
 */
#include "engine/sound/MovieScreen.h"

#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/system/ResultLog.h"
#include "platform/win32/Messages.h"

namespace {

// The member order must match kMovieVertexFvf: position with rhw first, then one pair of texture
// coordinates. Positions are already in pixels, so no transform applies.
struct MovieVertex {
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD kMovieVertexFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

IDirect3DTexture9* g_texture = nullptr;
// Only compared with the device passed in; no reference is taken on it.
IDirect3DDevice9* g_textureDevice = nullptr;
LONG g_textureWidth = 0;
LONG g_textureHeight = 0;

// The picture's texture, made again when the device or the size changes.
IDirect3DTexture9* PictureTexture(IDirect3DDevice9* device, LONG width, LONG height)
{
    if (g_texture != nullptr && device == g_textureDevice && width == g_textureWidth && height == g_textureHeight)
        return g_texture;
    // Also clears the remembered device and size, so if creation fails below, the next picture
    // tries again.
    ReleaseMovieScreen();
    // One level, in a format whose bytes lie in memory as blue, green, red and an ignored fourth,
    // like the movie's rows. The managed pool allows locking and lets the texture survive a device
    // reset.
    const HRESULT result = device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0,
                                                 D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &g_texture, nullptr);
    if (FAILED(result)) {
        LogFailure("MovieScreen::CreateTexture", result);
        return nullptr;
    }
    g_textureDevice = device;
    g_textureWidth = width;
    g_textureHeight = height;
    return g_texture;
}

bool UploadPicture(IDirect3DTexture9* texture, const BYTE* pixels, LONG pitch, LONG width, LONG height)
{
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return false;
    // Copied row by row because the two pitches may differ: a picture 640 wide copies 2560 bytes a
    // row, while either side may place its rows further apart.
    for (LONG row = 0; row < height; ++row)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch, pixels + row * pitch,
                    static_cast<size_t>(width) * 4);
    texture->UnlockRect(0);
    return true;
}

// The render, stage and sampler states the picture needs, kept to be put back.
class SavedStates {
public:
    explicit SavedStates(IDirect3DDevice9* device) : m_device(device)
    {
        for (State& state : m_renderStates)
            device->GetRenderState(state.type, &state.value);
        for (StageState& state : m_stageStates)
            device->GetTextureStageState(0, state.type, &state.value);
        for (SamplerState& state : m_samplerStates)
            device->GetSamplerState(0, state.type, &state.value);
        device->GetFVF(&m_fvf);
        // Adds a reference to the bound texture, which the destructor releases after binding it
        // again.
        device->GetTexture(0, &m_texture);
    }

    ~SavedStates()
    {
        for (const State& state : m_renderStates)
            m_device->SetRenderState(state.type, state.value);
        for (const StageState& state : m_stageStates)
            m_device->SetTextureStageState(0, state.type, state.value);
        for (const SamplerState& state : m_samplerStates)
            m_device->SetSamplerState(0, state.type, state.value);
        m_device->SetFVF(m_fvf);
        m_device->SetTexture(0, m_texture);
        if (m_texture != nullptr)
            m_texture->Release();
    }

    SavedStates(const SavedStates&) = delete;
    SavedStates& operator=(const SavedStates&) = delete;

private:
    struct State {
        D3DRENDERSTATETYPE type;
        DWORD value;
    };
    struct StageState {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    struct SamplerState {
        D3DSAMPLERSTATETYPE type;
        DWORD value;
    };

    // Borrowed without a reference, so the device must outlive this object.
    IDirect3DDevice9* m_device;
    // These lists name what is saved and restored; the zeros are overwritten in the constructor. A
    // state newly set in DrawMoviePicture needs an entry here, or it stays changed after the movie
    // picture.
    State m_renderStates[6] = {{D3DRS_ZENABLE, 0},          {D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_ALPHATESTENABLE, 0},
                               {D3DRS_CULLMODE, 0},         {D3DRS_LIGHTING, 0},         {D3DRS_FOGENABLE, 0}};
    StageState m_stageStates[3] = {{D3DTSS_COLOROP, 0}, {D3DTSS_COLORARG1, 0}, {D3DTSS_ALPHAOP, 0}};
    SamplerState m_samplerStates[2] = {{D3DSAMP_MINFILTER, 0}, {D3DSAMP_MAGFILTER, 0}};
    DWORD m_fvf = 0;
    IDirect3DBaseTexture9* m_texture = nullptr;
};

} // namespace

HRESULT DrawMoviePicture(IDirect3DDevice9* device, const BYTE* pixels, LONG pitch, LONG width, LONG height,
                         const RECT& destination)
{
    // Done before any state is touched, so a failure here leaves the device's drawing states as
    // they were.
    IDirect3DTexture9* texture = PictureTexture(device, width, height);
    if (texture == nullptr || !UploadPicture(texture, pixels, pitch, width, height))
        return E_FAIL;

    // Lives to the end of the function, so the states are put back on every return below.
    SavedStates saved(device);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Takes the colour straight from the texture, so neither vertex colour nor lighting tints the
    // picture.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Smooths the picture when the destination differs from its own size.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetFVF(kMovieVertexFvf);
    device->SetTexture(0, texture);

    // Pixel centres: the quad's edges lie half a pixel up and left.
    const float left = static_cast<float>(destination.left) - 0.5f;
    // Direct3D 9 puts pixel centres on whole coordinates while texel centres lie at halves. A
    // destination from 0 to 800 thus becomes -0.5 to 799.5, and an unscaled picture maps texel to
    // pixel without blur.
    const float top = static_cast<float>(destination.top) - 0.5f;
    const float right = static_cast<float>(destination.right) - 0.5f;
    const float bottom = static_cast<float>(destination.bottom) - 0.5f;
    // Strip order: top left, top right, bottom left, bottom right, which gives two triangles
    // sharing the diagonal.
    const MovieVertex quad[4] = {
        {left, top, 0.0f, 1.0f, 0.0f, 0.0f},
        {right, top, 0.0f, 1.0f, 1.0f, 0.0f},
        {left, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
        {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f},
    };
    // No rectangles are given, so the whole target turns opaque black; this makes the bars around
    // a letterboxed picture.
    HRESULT result = device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    if (SUCCEEDED(result))
        result = device->BeginScene();
    if (SUCCEEDED(result)) {
        result = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(MovieVertex));
        // Called even when the draw failed, since each BeginScene that succeeded needs its
        // EndScene.
        device->EndScene();
    }
    return result;
}

void PresentMoviePicture(HWND window, const BYTE* pixels, LONG pitch, LONG width, LONG height,
                         const RECT& destination)
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return;
    // The window's client area is stretched over by the back buffer.
    RECT client{};
    GetClientRect(window, &client);
    const D3DPRESENT_PARAMETERS& parameters = g_D3DApplication->m_presentParameters;
    RECT scaled = destination;
    // A minimised window has an empty client area; the destination is then used unscaled, which
    // avoids dividing by zero.
    if (client.right > 0 && client.bottom > 0 && parameters.BackBufferWidth > 0 && parameters.BackBufferHeight > 0) {
        // With a client 1280 wide and a back buffer of 800, a right edge at 960 becomes 960 × 800
        // / 1280 = 600. The product is taken in 64 bits so that it can't overflow.
        const auto scale = [](LONG value, UINT to, LONG from) { return static_cast<LONG>(int64_t{value} * to / from); };
        scaled = {scale(destination.left, parameters.BackBufferWidth, client.right),
                  scale(destination.top, parameters.BackBufferHeight, client.bottom),
                  scale(destination.right, parameters.BackBufferWidth, client.right),
                  scale(destination.bottom, parameters.BackBufferHeight, client.bottom)};
    }
    if (SUCCEEDED(DrawMoviePicture(g_D3DApplication->m_device, pixels, pitch, width, height, scaled)))
        g_D3DApplication->Present(nullptr, nullptr, nullptr, nullptr);
}

void ReleaseMovieScreen()
{
    if (g_texture != nullptr)
        g_texture->Release();
    // Cleared so that a second call does nothing and the next picture makes a new texture.
    g_texture = nullptr;
    g_textureDevice = nullptr;
    g_textureWidth = 0;
    g_textureHeight = 0;
}
