/*
 * Gives each test a Direct3D application with a 320 x 240 windowed device, and helpers to read the
 * log, look at pixels and lose the device.
 */
#include "tests/support/D3DApplicationFixture.h"

#include "engine/system/Log.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/SurfaceCapture.h"

void D3DApplicationFixture::SetUp()
{
    // Logging starts first, so that messages from creating the device are in the file too.
    g_LogEnabled = 1;
    LogStartFile();
    ASSERT_EQ(CreateD3DApplication(), 1);
    m_parameters.BackBufferWidth = 320;
    m_parameters.BackBufferHeight = 240;
    m_parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    m_parameters.Windowed = TRUE;
    m_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_parameters.EnableAutoDepthStencil = TRUE;
    m_parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(g_D3DApplication->SetDevice(nullptr, &m_parameters, D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, 0), D3D_OK);
}

void D3DApplicationFixture::TearDown()
{
    // TearDown also runs after a failed assertion in SetUp, when there may be no application.
    if (g_D3DApplication != nullptr) {
        g_D3DApplication->Release();
        delete g_D3DApplication;
        g_D3DApplication = nullptr;
    }
}

std::string D3DApplicationFixture::ReadLog() const
{
    return m_folders.root.Read("data/SorawataWorks/Tamaro/Tamaro.log");
}

platform::RgbaImage D3DApplicationFixture::CaptureBackBuffer()
{
    platform::RgbaImage image;
    IDirect3DSurface9* backBuffer = nullptr;
    EXPECT_EQ(Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(platform::d3d9::CaptureSurface(Device(), backBuffer, &image), D3D_OK);
    // GetBackBuffer adds a reference; if it were kept, a later device reset would fail.
    backBuffer->Release();
    return image;
}

D3DCOLOR D3DApplicationFixture::PixelAt(const platform::RgbaImage& image, int x, int y)
{
    // Bytes lie in the order red, green, blue, alpha, while D3DCOLOR has alpha on top: 11 22 33 FF
    // becomes 0xFF112233.
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return (static_cast<D3DCOLOR>(p[3]) << 24) | (static_cast<D3DCOLOR>(p[0]) << 16) |
           (static_cast<D3DCOLOR>(p[1]) << 8) | p[2];
}

HRESULT D3DApplicationFixture::LoseAndReset()
{
    platform::d3d9::SetCooperativeLevel(Device(), D3DERR_DEVICENOTRESET);
    return g_D3DApplication->Reset(nullptr);
}
