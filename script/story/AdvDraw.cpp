// The story screen: the scene (background, layers, curtain), the message
// window with its text, the backlog and the window's buttons.
#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "script/story/CurtainBars.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageRecord.h"
#include "script/story/MessageWindowState.h"
#include "script/story/StoryNeighbours.h"
#include "script/story/StoryScene.h"
#include "script/story/TextPlanes.h"
#include "script/story/WindowWidgets.h"
#include "core/ScreenLayout.h"
#include "core/Settings.h"

namespace {

// Common states for flat textured planes: clamping keeps the opposite edge of a texture from
// bleeding in, and the texture is multiplied by the vertex colour and alpha. Depth states and
// blend factors are not set here, so callers set those they need themselves.
void SetPlaneStates(IDirect3DDevice9* device, DWORD filter)
{
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

} // namespace

void DrawStoryScene()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    // The whole target is cleared to black and the depth buffer reset; outside a battle only
    // g_ScreenRect then gets the background colour, so any margin around it stays black.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
    if (GetStoryDungeon().IsBattleActive()) {
        GetStoryDungeon().DrawBattleScene();
    } else {
        const RECT& area = g_ScreenRect;
        const D3DRECT visual{area.left, area.top, area.right, area.bottom};
        device->Clear(1, &visual, D3DCLEAR_TARGET, g_BackgroundColor, 1.0f, 0);
    }
    // Set after the battle scene, whose drawing may leave other states behind.
    SetPlaneStates(device, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawLayers();
    // Drawn after the layers, so that the curtain covers them.
    DrawCurtainBars(g_CurtainTime, g_CurtainFlag != 0, g_ScreenRect, g_ScreenWidth, g_ScreenHeight);
}

void AdvDraw()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    D3D_SetRenderTarget(g_D3DApplication, nullptr);
    DrawStoryScene();
    RefreshButtonStates();
    ShowIndicator();

    // DrawStoryScene switched the depth test off, and the layers may have changed other states, so
    // the text planes get theirs anew.
    SetPlaneStates(device, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // The planes are tested against the depth buffer but do not write to it, so among themselves
    // the drawing order decides: window back, face, then text.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (g_MessageGeometry.lineCell != 0)
        CreateMessageBackPlane();
    // WaitsDone sets the line count to -1 when a timed wait ends, which keeps the finished page
    // from being drawn here.
    if (g_MessageLineCount > 0 && TextPlanesExist()) {
        if (g_WaitingForPlayer != 0 && (g_MessageWindowFlags & kWindowShown) != 0 && g_MessageWindowGui == nullptr)
            DrawNextPageMark();
        DrawMessageBack();
        DrawFace();
        DrawMessagePlanes();
        // Skipped while the page is hidden, so only a page that is shown gets committed.
        if (g_MessageShown != 0)
            CommitMessage();
    }
    DrawBacklog();
    // The backlog may have changed the blend factors; the buttons need plain alpha blending.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawWindowButtons();
}
