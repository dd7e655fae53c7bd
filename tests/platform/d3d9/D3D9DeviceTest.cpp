// The Direct3D device's rules apart from pixels of shading: resets and lost
// devices, references, locks, copies between surfaces, draw validation, and
// the depth, stencil, scissor, culling and render-target states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Platform.h"
#include "platform/d3d9/ShaderProgram.h"
#include "tests/support/platform/HeadlessDevice.h"

namespace {

using platform::d3d9::SetCooperativeLevel;

// The colour SetUp clears to; a pixel that still has it was not drawn on.
constexpr D3DCOLOR kBlack = 0xFF000000;

// Starts each test with lighting off, so vertex colours reach the pixels unchanged, and with
// colour, depth and stencil cleared. Depth begins at 1.0, the far end, and stencil at 0.
class Device : public HeadlessDevice {
protected:
    void SetUp() override
    {
        // The base class makes the device, so it has to run first. If there is none, the assertion
        // ends SetUp and the test body is not run.
        HeadlessDevice::SetUp();
        ASSERT_NE(m_device, nullptr);
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0);
    }

    // Captures the whole back buffer on each call; tests that read several pixels of one picture
    // capture once and use PixelAt.
    D3DCOLOR BackBufferPixel(int x, int y) { return PixelAt(CaptureBackBuffer(), x, y); }

    // The vertices are already in screen space with a reciprocal w of 1, so x and y are pixels and
    // no transform applies. A failed assertion leaves this helper but not the test that called it.
    void DrawTriangle(float x0, float y0, float x1, float y1, float x2, float y2, D3DCOLOR color, float z = 0.0f)
    {
        const ScreenVertex triangle[3] = {
            {x0, y0, z, 1.0f, color, 0, 0}, {x1, y1, z, 1.0f, color, 0, 0}, {x2, y2, z, 1.0f, color, 0, 0}};
        m_device->SetFVF(kScreenVertexFvf);
        ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
    }
};

// Walks the device through its states: lost, where Reset and Present fail, then ready to be reset,
// where Reset works, then usable again.
TEST_F(Device, ResetWhileLostFailsAndChangesNothing)
{
    // Serves as a marker: the failed reset must leave it FALSE, and the successful one must put
    // the default back.
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    ASSERT_EQ(SetCooperativeLevel(m_device, D3DERR_DEVICELOST), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS parameters = m_parameters;
    parameters.BackBufferWidth = 32;
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Starts at a value other than the expected one, so a getter that wrote nothing would be
    // noticed.
    DWORD zEnable = 1;
    m_device->GetRenderState(D3DRS_ZENABLE, &zEnable);
    EXPECT_EQ(zEnable, static_cast<DWORD>(FALSE));

    // A lost device draws nothing and does not complain.
    DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    // Reset is accepted from this state, not from the lost one; the same parameters that failed
    // above now pass.
    SetCooperativeLevel(m_device, D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);

    IDirect3DSurface9* backBuffer = nullptr;
    // Returns a counted reference, which has to be released, since a back buffer still held by the
    // caller would stand in the way of a later reset.
    m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 32u);
    // A reset returns every state to its default.
    m_device->GetRenderState(D3DRS_ZENABLE, &zEnable);
    // D3DZB_TRUE is the default for a device that has an automatic depth buffer.
    EXPECT_EQ(zEnable, static_cast<DWORD>(D3DZB_TRUE));
    D3DVIEWPORT9 viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
}

TEST_F(Device, ResetRefusedWhileDefaultPoolResourcesLive)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    IDirect3DTexture9* managed = MakeTexture(1, 1, &kBlack);
    D3DPRESENT_PARAMETERS parameters = m_parameters;
    // The render target lives in the default pool, so the reset is refused while it exists. The
    // managed texture stays alive through both calls and shows that the pool makes the difference.
    EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL);
    target->Release();
    // Managed resources survive a reset.
    EXPECT_EQ(m_device->Reset(&parameters), D3D_OK);
    managed->Release();
}

TEST_F(Device, BoundResourcesOutliveTheirLastReference)
{
    const D3DCOLOR red = 0xFFFF0000;
    IDirect3DTexture9* texture = MakeTexture(1, 1, &red);
    m_device->SetTexture(0, texture);
    // The caller's count reaches 0 here, yet the stage keeps the texture alive.
    EXPECT_EQ(texture->Release(), 0u);
    // The device still draws with it until another texture takes the stage.
    DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(BackBufferPixel(4, 4), red);
    m_device->SetTexture(0, nullptr);

    IDirect3DSurface9* level = nullptr;
    texture = MakeTexture(1, 1, &red);
    // The texture now counts two references, its own and the level's. Releasing the texture leaves
    // 1, and releasing the level leaves 0 and ends both.
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // The level shares the texture's count.
    EXPECT_EQ(texture->Release(), 1u);
    EXPECT_EQ(level->Release(), 0u);
}

TEST_F(Device, LockRules)
{
    IDirect3DTexture9* target = nullptr;
    m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "default-pool textures do not lock";
    target->Release();

    IDirect3DTexture9* texture = nullptr;
    // Asking for 0 levels makes the full chain: 8, 4, 2 and 1 texels wide, so four levels.
    ASSERT_EQ(m_device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    // The right edge 9 lies past the width of 8.
    const RECT outside = {4, 4, 9, 8};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    // Right and bottom are exclusive, so 8 is still inside an 8 x 8 level.
    const RECT inside = {4, 2, 8, 8};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), D3D_OK);
    // The pitch is that of the full row, 8 texels x 4 bytes, although the locked part is 4 texels
    // wide.
    EXPECT_EQ(locked.Pitch, 32);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    // An unlock needs a matching lock; the second one has none.
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    // Levels are numbered from 0, so the last of the four is 3.
    EXPECT_EQ(texture->LockRect(4, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "no such level";
    texture->Release();

    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    // 60 + 8 = 68 bytes runs past the 64 of the buffer.
    EXPECT_EQ(buffer->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer->Lock(16, 0, &data, 0), D3D_OK); // 0 means to the end
    buffer->Unlock();
    buffer->Release();
    // An empty buffer cannot be made. The pointer still holds the buffer released above, so the
    // null check shows that a failed call overwrites it.
    EXPECT_EQ(m_device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(Device, SurfacesCopyThroughSystemMemoryAndStretch)
{
    IDirect3DSurface9* system = nullptr;
    IDirect3DSurface9* plain = nullptr;
    // The two surfaces differ just in their pool, which decides the direction UpdateSurface
    // accepts: from system memory to the default pool.
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(2, 2, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(system->LockRect(&locked, nullptr, 0), D3D_OK);
    const D3DCOLOR texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Copies row by row, because the pitch may be larger than the 8 bytes that two texels take.
    for (int y = 0; y < 2; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, texels + y * 2, 8);
    system->UnlockRect();
    EXPECT_EQ(m_device->UpdateSurface(plain, nullptr, system, nullptr), D3DERR_INVALIDCALL) << "wrong direction";
    ASSERT_EQ(m_device->UpdateSurface(system, nullptr, plain, nullptr), D3D_OK);

    IDirect3DSurface9* backBuffer = nullptr;
    m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    // Spreads 2 x 2 texels over 8 x 8 pixels, so each covers 4 x 4. Point filtering keeps the
    // colours unmixed, so the corners 10 and 17 show the exact texels.
    const RECT stretched = {10, 10, 18, 18};
    ASSERT_EQ(m_device->StretchRect(plain, nullptr, backBuffer, &stretched, D3DTEXF_POINT), D3D_OK);
    // A default-pool plain surface locks, reading what the GPU holds.
    ASSERT_EQ(m_device->ColorFill(plain, nullptr, 0xFF123456), D3D_OK);
    // The back buffer already has its copy, so the fill changes the plain surface alone and the
    // four colours checked at the end remain.
    ASSERT_EQ(plain->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<D3DCOLOR*>(locked.pBits), 0xFF123456u);
    plain->UnlockRect();

    IDirect3DSurface9* wrongSize = nullptr;
    m_device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &wrongSize, nullptr);
    // The destination must match the render target's size, and 8 x 8 does not.
    EXPECT_EQ(m_device->GetRenderTargetData(backBuffer, wrongSize), D3DERR_INVALIDCALL);
    wrongSize->Release();
    backBuffer->Release();
    plain->Release();
    system->Release();

    const auto image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 17, 10), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(image, 10, 17), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(image, 17, 17), 0xFFFFFFFFu);
    // The rectangle's right and bottom edges are exclusive, so pixel 18 is untouched.
    EXPECT_EQ(PixelAt(image, 18, 18), kBlack);
}

TEST_F(Device, CompressedTexturesFromSystemMemory)
{
    // One DXT1 block: both end colours pure red (R5G6B5), every index 0.
    const uint8_t block[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    IDirect3DTexture9* system = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(system->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Four texels make one block of 8 bytes, so the pitch counts blocks and not texels.
    EXPECT_EQ(locked.Pitch, 8) << "a row of blocks";
    std::memcpy(locked.pBits, block, sizeof block);
    system->UnlockRect(0);
    IDirect3DTexture9* texture = nullptr;
    // A plain default-pool texture cannot be locked, which is why the block is written to a
    // system-memory texture first and copied over by UpdateTexture. Size, level count and format
    // are the same in both.
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    ASSERT_EQ(m_device->UpdateTexture(system, texture), D3D_OK);
    m_device->SetTexture(0, texture);
    DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    m_device->SetTexture(0, nullptr);
    texture->Release();
    system->Release();
    EXPECT_EQ(BackBufferPixel(4, 4), 0xFFFF0000u);
}

TEST_F(Device, DrawsReadingPastTheirBuffersAreRefused)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    // Room for exactly three vertices, one triangle, so any draw that needs a fourth must fail.
    m_device->CreateVertexBuffer(3 * sizeof(ScreenVertex), 0, kScreenVertexFvf, D3DPOOL_MANAGED, &vertices, nullptr);
    m_device->SetFVF(kScreenVertexFvf);
    m_device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // Starting at vertex 1 would read vertices 1 to 3, and the last one is 2.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL);
    // A strip of two triangles needs 2 + 2 = 4 vertices.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);

    IDirect3DIndexBuffer9* indices = nullptr;
    // 6 bytes hold three 16-bit indices.
    m_device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL) << "no indices";
    m_device->SetIndices(indices);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    // Starting at index 1 would read indices 1 to 3, one past the end.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1), D3DERR_INVALIDCALL);
    // Unbinding before the releases keeps the device from holding on to the buffers.
    m_device->SetIndices(nullptr);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    indices->Release();
    vertices->Release();
}

TEST_F(Device, CullingFollowsDirect3DWinding)
{
    struct Case {
        D3DCULL mode;
        bool clockwiseShown;
        bool counterClockwiseShown;
    };
    // The mode names the winding that is dropped, so D3DCULL_CCW leaves the clockwise triangle
    // visible.
    const Case cases[] = {{D3DCULL_CCW, true, false}, {D3DCULL_CW, false, true}, {D3DCULL_NONE, true, true}};
    for (const Case& c : cases) {
        // Wipes the previous mode's triangles, which would otherwise count as shown.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, c.mode);
        // Clockwise on screen (y grows downwards): top-left, top-right, bottom-left.
        DrawTriangle(0, 0, 16, 0, 0, 16, 0xFFFF0000);
        // Top-left, bottom-left, top-right: the same shape with the opposite winding.
        DrawTriangle(32, 0, 32, 16, 48, 0, 0xFF00FF00);
        const auto image = CaptureBackBuffer();
        EXPECT_EQ(PixelAt(image, 2, 2) != kBlack, c.clockwiseShown) << "cull mode " << c.mode;
        EXPECT_EQ(PixelAt(image, 34, 2) != kBlack, c.counterClockwiseShown) << "cull mode " << c.mode;
    }
}

TEST_F(Device, DepthTestKeepsTheNearerSurface)
{
    DrawQuad(0, 0, 16, 16, 0xFFFF0000);
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // Depth 0.8 is nearer than the cleared 1.0, so an empty depth buffer would let this quad
    // through; it can be hidden only by the depth the red quad left.
    const ScreenVertex far[4] = {{0, 0, 0.8f, 1, 0xFF0000FF, 0, 0}, {16, 0, 0.8f, 1, 0xFF0000FF, 0, 0},
                                 {0, 16, 0.8f, 1, 0xFF0000FF, 0, 0}, {16, 16, 0.8f, 1, 0xFF0000FF, 0, 0}};
    m_device->SetFVF(kScreenVertexFvf);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, far, sizeof(ScreenVertex));
    EXPECT_EQ(BackBufferPixel(8, 8), 0xFFFF0000u) << "the farther quad drawn later stays hidden";
    // With the comparison turned round the same draw passes, so it was the depth test that hid it
    // before.
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, far, sizeof(ScreenVertex));
    EXPECT_EQ(BackBufferPixel(8, 8), 0xFF0000FFu);
}

TEST_F(Device, StencilMasksLaterDraws)
{
    // The first pass writes 1 into the stencil of an 8 x 8 area. Colour writes are off, so the
    // picture stays black.
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_device->SetRenderState(D3DRS_STENCILREF, 1);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // The second pass draws where the stencil equals the reference, still 1, and KEEP leaves the
    // mask as it is. Pixel 12 holds the cleared 0 and is rejected, although the quad covers it.
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawQuad(0, 0, 16, 16, 0xFF00FF00);
    const auto image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 4, 4), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(image, 12, 12), kBlack);
}

TEST_F(Device, ScissorViewportAndRenderTargets)
{
    // Right and bottom are exclusive: pixels 4 to 7 pass, so 3 and 8 stay black.
    const RECT scissor = {4, 4, 8, 8};
    m_device->SetScissorRect(&scissor);
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    DrawQuad(0, 0, 16, 16, 0xFFFF0000);
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    // Starts at 20 and is 10 wide, so it covers pixels 20 to 29.
    const D3DVIEWPORT9 viewport = {20, 20, 10, 10, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    // Clears reach only the viewport.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    auto image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 3, 3), kBlack);
    EXPECT_EQ(PixelAt(image, 4, 4), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 8, 8), kBlack);
    EXPECT_EQ(PixelAt(image, 19, 19), kBlack);
    EXPECT_EQ(PixelAt(image, 29, 29), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(image, 30, 30), kBlack);

    // Draw into a texture, then show it on the back buffer.
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                      nullptr),
              D3D_OK);
    IDirect3DSurface9* level = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    target->GetSurfaceLevel(0, &level);
    // Keeps the back buffer so that it can be made the target again. This call and GetSurfaceLevel
    // both add a reference, released below.
    m_device->GetRenderTarget(0, &backBuffer);
    ASSERT_EQ(m_device->SetRenderTarget(0, level), D3D_OK);
    D3DVIEWPORT9 reset;
    m_device->GetViewport(&reset);
    EXPECT_EQ(reset.Width, 4u) << "a new render target takes the viewport to its size";
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    // Fills the 4 x 4 target with a colour whose alpha is 0x40, to see whether the format keeps
    // it.
    DrawQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0x4000FF00);
    // The texture has to stop being the target before it is sampled. Setting the back buffer also
    // widens the viewport to its full size, which lets the quad at 40 show outside the earlier 20
    // to 29.
    m_device->SetRenderTarget(0, backBuffer);
    m_device->SetTexture(0, target);
    // Covers pixels 40 to 43, so each texel lands on one pixel; white leaves the texture's colour
    // unchanged.
    DrawQuad(39.5f, 39.5f, 43.5f, 43.5f, 0xFFFFFFFF);
    m_device->SetTexture(0, nullptr);
    level->Release();
    backBuffer->Release();
    target->Release();
    image = CaptureBackBuffer();
    // X8R8G8B8 keeps its alpha opaque whatever was drawn into it.
    EXPECT_EQ(PixelAt(image, 41, 41), 0xFF00FF00u);
}

TEST_F(Device, ClipPlanesKeepWhatIsSetAndRefuseBadArguments)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(m_device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxUserClipPlanes, 6u);
    float plane[4] = {};
    // The first and third values depend on the index, so a plane kept in the wrong slot is
    // noticed.
    for (DWORD i = 0; i < 6; ++i) {
        const float set[4] = {1.0f + i, -2.0f, 0.5f * i, -7.25f};
        ASSERT_EQ(m_device->SetClipPlane(i, set), D3D_OK) << "plane " << i;
    }
    // Reads back after the last plane is set, to catch one plane overwriting another.
    for (DWORD i = 0; i < 6; ++i) {
        ASSERT_EQ(m_device->GetClipPlane(i, plane), D3D_OK) << "plane " << i;
        const float wanted[4] = {1.0f + i, -2.0f, 0.5f * i, -7.25f};
        EXPECT_EQ(std::memcmp(plane, wanted, sizeof plane), 0) << "plane " << i;
    }
    struct Refused {
        DWORD index;
        bool nullPlane;
    };
    // 6 is the first index past the end, and 0xFFFFFFFF would become -1 if it were treated as
    // signed. The null cases use the valid indices 0 and 5, so there the pointer alone is the
    // reason for refusal.
    const Refused refused[] = {{6, false}, {0xFFFFFFFF, false}, {0, true}, {5, true}};
    for (const Refused& r : refused) {
        float* target = r.nullPlane ? nullptr : plane;
        EXPECT_EQ(m_device->SetClipPlane(r.index, target), D3DERR_INVALIDCALL) << r.index << " " << r.nullPlane;
        EXPECT_EQ(m_device->GetClipPlane(r.index, target), D3DERR_INVALIDCALL) << r.index << " " << r.nullPlane;
    }
}

TEST_F(Device, ClipPlanesCutTransformedVerticesOnly)
{
    // Keeps no point at all.
    const float nothing[4] = {0.0f, 0.0f, 0.0f, -1.0f};
    m_device->SetClipPlane(2, nothing);
    // One bit for each plane: bit 2 switches on plane 2, set just above.
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1u << 2);
    // Without a depth test the square at 0.5 cannot be hidden by the quad drawn before it, so
    // clipping is the one thing that can remove it.
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    DrawQuad(0, 0, 16, 16, 0xFFFF0000);
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    // Spans -1 to 1 in both directions, the whole screen, as no transform has been set. Each point
    // has w = 1, so the plane gives -1, which is below zero and clips it.
    const Vertex square[4] = {
        {-1, 1, 0.5f, 0xFF00FF00}, {1, 1, 0.5f, 0xFF00FF00}, {-1, -1, 0.5f, 0xFF00FF00}, {1, -1, 0.5f, 0xFF00FF00}};
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
    auto image = CaptureBackBuffer();
    EXPECT_EQ(PixelAt(image, 8, 8), 0xFFFF0000u) << "pre-transformed vertices are not clipped";
    EXPECT_EQ(PixelAt(image, 40, 40), kBlack);

    // The same square appears once the plane is off, so the black pixel above came from clipping.
    m_device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
    EXPECT_EQ(BackBufferPixel(40, 40), 0xFF00FF00u);
}

TEST_F(Device, VertexDeclarationReadsTwoStreams)
{
    // Positions come from stream 0 and colours from stream 1, each at offset 0 of its own buffer.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    UINT count = 0;
    // Without an array the call reports just the number of elements, and the end marker counts as
    // the third.
    declaration->GetDeclaration(nullptr, &count);
    EXPECT_EQ(count, 3u);
    const float positions[4][4] = {{0, 0, 0, 1}, {8, 0, 0, 1}, {0, 8, 0, 1}, {8, 8, 0, 1}};
    const D3DCOLOR colors[4] = {0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF};
    IDirect3DVertexBuffer9* streams[2] = {};
    const void* sources[2] = {positions, colors};
    const UINT sizes[2] = {sizeof positions, sizeof colors};
    for (int i = 0; i < 2; ++i) {
        m_device->CreateVertexBuffer(sizes[i], 0, 0, D3DPOOL_MANAGED, &streams[i], nullptr);
        void* data;
        // Offset 0 and size 0 lock the whole buffer.
        streams[i]->Lock(0, 0, &data, 0);
        std::memcpy(data, sources[i], sizes[i]);
        streams[i]->Unlock();
    }
    m_device->SetVertexDeclaration(declaration);
    // The strides match one element of each stream: four floats are 16 bytes, a colour is 4.
    m_device->SetStreamSource(0, streams[0], 0, 16);
    m_device->SetStreamSource(1, streams[1], 0, 4);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetStreamSource(1, nullptr, 0, 0);
    m_device->SetVertexDeclaration(nullptr);
    streams[0]->Release();
    streams[1]->Release();
    declaration->Release();
    EXPECT_EQ(BackBufferPixel(4, 4), 0xFF00FFFFu);
}

TEST_F(Device, ShaderProgramsDrawWithTheDevicesAlphaTest)
{
    using platform::d3d9::IShaderProgram;
    IShaderProgram* program = nullptr;
    std::string errors;
    // The vertex shader uses an undeclared name, so compiling fails and the reason is put into the
    // error string.
    EXPECT_EQ(platform::d3d9::CreateShaderProgram(m_device, "void main() { undefined; }", "void main() {}", &program,
                                                  &errors),
              D3DERR_INVALIDCALL);
    EXPECT_FALSE(errors.empty());
    const char* vertex = R"(
in vec4 d3d_Position;
uniform mat4 Scale;
void main() { gl_Position = d3d_ToGlPosition(Scale * d3d_Position); }
)";
    const char* fragment = R"(
uniform vec4 Tint;
void main() { d3d_FragColor = Tint; }
)";
    ASSERT_EQ(platform::d3d9::CreateShaderProgram(m_device, vertex, fragment, &program, &errors), D3D_OK) << errors;
    // Halves x and y. The matrix is diagonal, so it reads the same by rows or by columns.
    const float scale[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float tint[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    EXPECT_EQ(program->SetFloats(program->GetUniformLocation("Scale"), scale, 16), D3D_OK);
    EXPECT_EQ(program->SetFloats(program->GetUniformLocation("Tint"), tint, 4), D3D_OK);
    EXPECT_EQ(program->GetUniformLocation("Missing"), -1);
    // A full-screen square in clip space, halved by Scale: the middle of the screen.
    struct Vertex {
        float x, y, z;
    };
    const Vertex square[4] = {{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    ASSERT_EQ(platform::d3d9::SetShaderProgram(m_device, program), D3D_OK);
    m_device->SetFVF(D3DFVF_XYZ);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
    auto image = CaptureBackBuffer();
    // The tint in ARGB: alpha 0.25 x 255 = 63.75 rounds to 0x40, and green 0.5 x 255 = 127.5
    // becomes 0x80.
    EXPECT_EQ(PixelAt(image, 32, 32), 0x40FF8000u);
    EXPECT_EQ(PixelAt(image, 8, 8), kBlack);
    EXPECT_EQ(PixelAt(image, 16, 16), 0x40FF8000u) << "the half-size square starts at pixel 16";

    // Removes the first square, so that a rejected draw leaves black behind.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    // One above the alpha the shader writes, so GREATEREQUAL just fails. The shader has no test of
    // its own; the device's states must act on its output.
    m_device->SetRenderState(D3DRS_ALPHAREF, 0x41);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(Vertex));
    EXPECT_EQ(BackBufferPixel(32, 32), kBlack) << "alpha 0x40 fails a reference of 0x41";
    // Takes the program off the device before the caller's last reference goes.
    platform::d3d9::SetShaderProgram(m_device, nullptr);
    EXPECT_EQ(program->Release(), 0u);
}

} // namespace
