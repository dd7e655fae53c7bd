#include "tests/support/platform/HeadlessDevice.h"

#include "platform/d3d9/SurfaceCapture.h"

void HeadlessDevice::SetUp()
{
    m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_direct3d, nullptr);
    m_parameters.BackBufferWidth = kWidth;
    m_parameters.BackBufferHeight = kHeight;
    m_parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    m_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_parameters.Windowed = TRUE;
    m_parameters.EnableAutoDepthStencil = TRUE;
    m_parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                       D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_parameters, &m_device),
              D3D_OK);
}

void HeadlessDevice::TearDown()
{
    if (m_device != nullptr) {
        EXPECT_EQ(m_device->Release(), 0u) << "a test leaked a reference to the device";
    }
    if (m_direct3d != nullptr)
        m_direct3d->Release();
}

void HeadlessDevice::DrawQuad(float left, float top, float right, float bottom, D3DCOLOR color, float u0, float v0,
                              float u1, float v1)
{
    const ScreenVertex quad[4] = {
        {left, top, 0.0f, 1.0f, color, u0, v0},
        {right, top, 0.0f, 1.0f, color, u1, v0},
        {left, bottom, 0.0f, 1.0f, color, u0, v1},
        {right, bottom, 0.0f, 1.0f, color, u1, v1},
    };
    m_device->SetFVF(kScreenVertexFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
}

IDirect3DTexture9* HeadlessDevice::MakeTexture(UINT width, UINT height, const D3DCOLOR* pixels)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    if (texture == nullptr)
        return nullptr;
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < width; ++x)
            row[x] = pixels[y * width + x];
    }
    texture->UnlockRect(0);
    return texture;
}

platform::RgbaImage HeadlessDevice::CaptureBackBuffer()
{
    platform::RgbaImage image;
    IDirect3DSurface9* backBuffer = nullptr;
    EXPECT_EQ(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(platform::d3d9::CaptureSurface(m_device, backBuffer, &image), D3D_OK);
    backBuffer->Release();
    return image;
}

D3DCOLOR HeadlessDevice::PixelAt(const platform::RgbaImage& image, int x, int y)
{
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return D3DCOLOR_ARGB(p[3], p[0], p[1], p[2]);
}
