/*
 * Runs the device wrapper on the fixture's headless device, then checks the adapter's capability
 * bits with a hand-written Direct3D object and the name lookups with no device at all. The reset
 * tests put RecordingResource objects into the global resource lists, so a single journal shows
 * the order of release and restore calls across the lists. Results are read from the wrapper's
 * public fields, from captured pixels and from the log, which makes the wording and spacing of log
 * lines part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFormatName.h"
#include "engine/gfx/D3DReport.h"
#include "engine/gfx/DeviceResource.h"
#include "engine/system/Log.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/SurfaceCapture.h"
#include "platform/dxerr/DxErr.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// A registered resource that writes what the reset asks of it into a journal.
class RecordingResource final : public DeviceResource {
public:
    // Joins the list on construction and leaves it on destruction, so a local object is registered
    // exactly as long as its scope. The list and the journal are held by reference and must
    // outlive it.
    RecordingResource(DeviceResourceList& list, std::string name, std::vector<std::string>& journal)
        : m_list(list), m_name(std::move(name)), m_journal(journal)
    {
        m_list.Add(this);
    }
    ~RecordingResource() { m_list.Remove(this); }

    void OnLostDevice() override { m_journal.push_back("release " + m_name); }
    HRESULT OnResetDevice() override
    {
        // Written before the result is returned, so a failing restore still leaves its entry and
        // the last entry names the resource that stopped the reset.
        m_journal.push_back("restore " + m_name);
        return m_restoreResult;
    }
    void LogReportLine() const override
    {
        LogSurfaceReportLine(this, 1, 256, 128, D3DPOOL_MANAGED, D3DFMT_A8R8G8B8, m_name.c_str());
    }

    // A test sets this to a failure code to make the restore fail, and back to D3D_OK to let a
    // later reset through.
    HRESULT m_restoreResult = D3D_OK;

private:
    DeviceResourceList& m_list;
    std::string m_name;
    std::vector<std::string>& m_journal;
};

// A wrapper with a headless device, and a journal of what a reset asks.
class D3DApplicationTest : public D3DApplicationFixture {
protected:
    std::vector<std::string> m_journal;
};

TEST_F(D3DApplicationTest, SetDeviceLogsTheAdapterAndModeAndSetsTheViewport)
{
    EXPECT_EQ(g_D3DApplication->m_capabilityFlags,
              D3DApplication::kFullscreenX8R8G8B8 | D3DApplication::kWindowedDesktopFormat);
    EXPECT_EQ(g_D3DApplication->m_viewport.Width, 320u);
    EXPECT_EQ(g_D3DApplication->m_viewport.Height, 240u);
    const std::string log = ReadLog();
    // Each line is searched for on its own, so their order in the log is not checked.
    for (const char* line : {"Device Type: HAL\r\n", "Behavior: Hardware vp\r\n", "Pixel Shader: 3.0\r\n",
                             "Vertex Shader: 3.0\r\n", "Desktop: 1920x1080x32(60Hz)\r\n",
                             "\r\nChanged windowed mode: 320x240x32:60Hz\r\n", "Back Buffer: 320x240(A8R8G8B8)\r\n",
                             "Depth Buffer: 320x240(D24S8)\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << log;
}

TEST_F(D3DApplicationTest, ResetReleasesAndRestoresInOrder)
{
    // Resources are registered in a different order from the one in which they are restored: the
    // effect joins last but is restored first. The order therefore comes from the lists, not from
    // registration. Planes and surfaces are released before textures and restored after them.
    RecordingResource texture(g_TextureList, "texture", m_journal);
    RecordingResource plane(g_PlaneList, "plane", m_journal);
    RecordingResource surface(g_SurfaceList, "surface", m_journal);
    RecordingResource effect(g_EffectList, "effect", m_journal);
    ASSERT_EQ(g_D3DApplication->Reset(nullptr), D3D_OK);
    const std::vector<std::string> expected = {
        "release effect",  "release surface", "release plane", "release texture",
        "restore effect",  "restore texture", "restore plane", "restore surface",
    };
    EXPECT_EQ(m_journal, expected);
    EXPECT_EQ(D3D_TestCooperativeLevel(), D3D_OK);
}

TEST_F(D3DApplicationTest, ResetWhileLostTouchesNothing)
{
    RecordingResource texture(g_TextureList, "texture", m_journal);
    // A lost device must be noticed before anything is released or stored. The empty journal shows
    // that no resource was touched, and the width of 320 shows that the new parameters were not
    // kept.
    platform::d3d9::SetCooperativeLevel(Device(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS bigger = m_parameters;
    bigger.BackBufferWidth = 640;
    EXPECT_EQ(g_D3DApplication->Reset(&bigger), D3DERR_DEVICELOST);
    EXPECT_TRUE(m_journal.empty());
    EXPECT_EQ(g_D3DApplication->m_presentParameters.BackBufferWidth, 320u);
    EXPECT_NE(ReadLog().find("D3DApplication::Reset: D3DERR_DEVICELOST\r\n"), std::string::npos);
}

TEST_F(D3DApplicationTest, FailedRestoreStopsAndIsRetriedByTheNextReset)
{
    RecordingResource first(g_TextureList, "first", m_journal);
    // Shares the texture list with the first resource and comes after it, so one restore succeeds
    // before this one fails. The plane list follows the texture list and is not reached.
    RecordingResource failing(g_TextureList, "failing", m_journal);
    RecordingResource plane(g_PlaneList, "plane", m_journal);
    failing.m_restoreResult = D3DERR_OUTOFVIDEOMEMORY;
    EXPECT_EQ(g_D3DApplication->Reset(nullptr), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(m_journal.back(), "restore failing") << "the plane after it stays released";
    EXPECT_NE(ReadLog().find("D3DApplication::Reset: D3DERR_OUTOFVIDEOMEMORY\r\n"), std::string::npos);
    // The frame tick sees a device still to be reset, and resets again.
    EXPECT_EQ(D3D_TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    failing.m_restoreResult = D3D_OK;
    // Cleared so that the last entry can only come from the second reset, which now gets past the
    // textures to the plane.
    m_journal.clear();
    EXPECT_EQ(g_D3DApplication->Reset(nullptr), D3D_OK);
    EXPECT_EQ(m_journal.back(), "restore plane");
    EXPECT_EQ(D3D_TestCooperativeLevel(), D3D_OK);
}

TEST_F(D3DApplicationTest, ResetWithNewParametersKeepsThem)
{
    // Changes a copy, so the fixture's own parameters keep their 320x240 size.
    D3DPRESENT_PARAMETERS bigger = m_parameters;
    bigger.BackBufferWidth = 640;
    bigger.BackBufferHeight = 480;
    ASSERT_EQ(g_D3DApplication->Reset(&bigger), D3D_OK);
    EXPECT_EQ(g_D3DApplication->m_presentParameters.BackBufferWidth, 640u);
    EXPECT_NE(ReadLog().find("Back Buffer: 640x480(A8R8G8B8)"), std::string::npos);
}

TEST_F(D3DApplicationTest, ColorFillDrawsWithTheCurrentBlending)
{
    IDirect3DDevice9* device = Device();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Selecting the second argument, set to diffuse, passes the vertex colour through unchanged,
    // so no texture affects the fill. Lighting and depth testing are off for the same reason: the
    // pixels should depend on the fill colour and blending alone.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Blending is still off here, so opaque blue simply replaces the black of the clear.
    EXPECT_EQ(D3D_ColorFill(nullptr, 0xFF0000FF), D3D_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Right and bottom are exclusive, so pixels 10 to 19 are filled. That is why 9 and 20 must
    // hold no red, while 10 and 19 are blended.
    const RECT rect = {10, 10, 20, 20};
    // The alpha 0x80 is 128/255. Red becomes 255 * 128/255 = 128, or 0x80, and the blue beneath
    // keeps 255 * 127/255 = 127, or 0x7F; the checks allow one step of rounding.
    EXPECT_EQ(D3D_ColorFillRect(&rect, 0x80FF0000), D3D_OK);

    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    platform::RgbaImage image;
    ASSERT_EQ(platform::d3d9::CaptureSurface(device, backBuffer, &image), D3D_OK);
    backBuffer->Release();
    // The image holds four bytes per pixel, row after row, in red, green, blue, alpha order: index
    // 0 is red and index 2 is blue.
    auto pixel = [&](int x, int y) { return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4]; };
    EXPECT_EQ(pixel(319, 239)[2], 0xFF) << "null fills the whole target";
    EXPECT_EQ(pixel(9, 9)[0], 0);
    EXPECT_NEAR(pixel(10, 10)[0], 0x80, 1) << "half red over blue";
    EXPECT_NEAR(pixel(19, 19)[2], 0x7F, 1);
    EXPECT_EQ(pixel(20, 20)[0], 0);
}

TEST_F(D3DApplicationTest, TransformsKeepCopiesOfWorldViewAndProjection)
{
    D3DMATRIX matrix{};
    // Twos on the diagonal tell the matrix apart from an identity or a zeroed one.
    matrix._11 = matrix._22 = matrix._33 = matrix._44 = 2.0f;
    for (D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE1})
        EXPECT_EQ(g_D3DApplication->SetTransform(state, &matrix), D3D_OK);
    EXPECT_EQ(g_D3DApplication->m_world._11, 2.0f);
    EXPECT_EQ(g_D3DApplication->m_view._22, 2.0f);
    EXPECT_EQ(g_D3DApplication->m_projection._33, 2.0f);
    D3DMATRIX read{};
    // The texture matrix is checked by asking for it again, since only world, view and projection
    // are compared with fields of the wrapper.
    EXPECT_EQ(g_D3DApplication->GetTransform(D3DTS_TEXTURE1, &read), D3D_OK);
    EXPECT_EQ(read._44, 2.0f);
}

TEST_F(D3DApplicationTest, ResourceReportListsEachKind)
{
    RecordingResource texture(g_TextureList, "title.png", m_journal);
    D3D_LogResources(kReportTextures | kReportSurfaces | kReportMemory);
    const std::string log = ReadLog();
    // Matches the count, the column titles and the rule of 91 dashes as one piece, so a change to
    // the column widths must be made here too.
    EXPECT_NE(log.find("\r\nTexture Count: 1\r\n"
                       "Ptr        Ref          Size   Pool          Format              Name\r\n" +
                       std::string(91, '-') + "\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("     1    256 x  128   MANAGED       A8R8G8B8            title.png\r\n"), std::string::npos)
        << log;
    // No surface is registered, so its section is just the count, and the texture section must
    // follow directly.
    EXPECT_NE(log.find("\r\nSurface Count: 0\r\n\r\nTexture Count"), std::string::npos) << "sections in order";
    EXPECT_NE(log.find("Video Memory            : 512.00MB(free: 512.00MB)"), std::string::npos) << log;
}

// A Direct3D object whose device-type checks answer as told.
class FakeDirect3D final : public IDirect3D9 {
public:
    // The counts are constant because the object lives on the test's stack; Release must not
    // delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9*) override { return E_NOTIMPL; }
    UINT GetAdapterModeCount(UINT, D3DFORMAT) override { return 0; }
    HRESULT EnumAdapterModes(UINT, D3DFORMAT, UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
    HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode) override
    {
        *mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, BOOL windowed) override
    {
        // Windowed modes are accepted for either device type, full screen only for the hardware
        // device. Hardware therefore earns both capability bits and the reference device just the
        // windowed one.
        const bool ok = windowed ? true : type == D3DDEVTYPE_HAL;
        return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override { return D3D_OK; }
    HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*) override
    {
        return D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override { return D3D_OK; }
    HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9* caps) override
    {
        *caps = D3DCAPS9{};
        return D3D_OK;
    }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override
    {
        return E_NOTIMPL;
    }
};

TEST(D3DApplicationAdapter, CapabilityBitsBelongToOneAdapterAndDeviceType)
{
    FakeDirect3D direct3d;
    // Declared after the fake, so it is destroyed first and its pointer stays valid throughout its
    // life.
    D3DApplication application;
    application.m_direct3d = &direct3d;
    EXPECT_EQ(application.SetAdapter(0, D3DDEVTYPE_HAL), D3D_OK);
    EXPECT_EQ(application.m_capabilityFlags, 3u);
    // The reference device offers no full screen: its bit must not linger.
    EXPECT_EQ(application.SetAdapter(0, D3DDEVTYPE_REF), D3D_OK);
    // The same object held 3 after the hardware call. The full-screen bit has to be dropped, so
    // the flags must be worked out anew rather than added to the old ones.
    EXPECT_EQ(application.m_capabilityFlags, D3DApplication::kWindowedDesktopFormat);
    EXPECT_EQ(application.m_deviceType, D3DDEVTYPE_REF);
}

TEST(D3DNames, FormatsPoolsAndResults)
{
    struct Case {
        D3DFORMAT format;
        const char* name;
        int bits;
    };
    const Case cases[] = {
        {D3DFMT_X8R8G8B8, "X8R8G8B8", 32}, {D3DFMT_R5G6B5, "R5G6B5", 16},     {D3DFMT_DXT5, "DXT5", 0},
        {D3DFMT_VERTEXDATA, "VERTEXDATA", 0}, {D3DFMT_G8R8_G8B8, "G8R8_G8B8", 32},
        {D3DFMT_A32B32G32R32F, "A32B32G32R32F", 128}, {static_cast<D3DFORMAT>(99), "Unknown", 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a size of 0 proves the call wrote it, even for the unknown format.
        // The block-compressed DXT5 and the vertex data format also report 0 bits.
        int bits = -1;
        EXPECT_STREQ(D3D_GetFormatName(c.format, &bits), c.name);
        EXPECT_EQ(bits, c.bits) << c.name;
    }
    EXPECT_STREQ(D3D_GetPoolName(D3DPOOL_SYSTEMMEM), "SYSTEM");
    EXPECT_STREQ(D3D_GetPoolName(static_cast<D3DPOOL>(7)), "Unknown");
    EXPECT_STREQ(DXGetErrorString(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(DXGetErrorString(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_STREQ(DXGetErrorString(0x12345678), "Unknown");
}

} // namespace
