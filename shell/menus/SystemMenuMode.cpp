/*
 * Switches the game into and out of mode 0 and draws the backdrop for it. A nesting count makes
 * the first entry copy the frame, put windows, balloons and sprites to sleep and store the game
 * mode, and the last leave undo that; the variables below carry the saved state from one to the
 * other. In between, DrawSystemMode draws the copied frame and puts the device states it changed
 * back. Enter and leave calls must therefore come in pairs.
 */
#include "shell/menus/SystemMenuMode.h"

#include <map>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Sprite.h"
#include "engine/gui/GuiBalloon.h"
#include "core/GameMode.h"
#include "core/Settings.h"
#include "shell/menus/MenuDimming.h"
#include "shell/menus/SystemMenu.h"
#include "shell/UnderCursor.h"

namespace {

constexpr const char kBackgroundName[] = "System menu BG";
// The bits taken from a sprite while it sleeps; its other flags are left alone throughout.
constexpr uint32_t kSleepingSpriteBits = ISprite::kVisible | ISprite::kPlaying;

// How many entries have not been left yet; the saved state below belongs to the step from 0 to 1.
int g_depth = 0;
// MODE_NONE means that no mode is stored.
int g_savedMode = MODE_NONE;
D3DPlane* g_background = nullptr;
// True for a balloon that was showing when the menus opened, false for one already hidden then.
std::map<GuiBalloon*, bool> g_balloonsShown;
std::map<ISprite*, uint32_t> g_spriteBits;

// The back buffer copied into a render-target texture, drawn at half
// brightness; null when the device cannot give one.
D3DPlane* CopyGameFrame()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return nullptr;
    auto* plane = new D3DPlane;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* target = nullptr;
    // The steps are chained, so the first failure skips the rest and leaves the surface pointers
    // it did not reach at null. A render target has to live in the default pool, which is why this
    // texture does while the vertex buffer below is managed.
    bool ok = SUCCEEDED(plane->CreateTexture(g_ScreenWidth, g_ScreenHeight, D3DUSAGE_RENDERTARGET,
                                             g_D3DApplication->m_presentParameters.BackBufferFormat,
                                             D3DPOOL_DEFAULT)) &&
              plane->m_texture != nullptr && plane->m_texture->m_texture != nullptr &&
              SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
              SUCCEEDED(plane->m_texture->m_texture->GetSurfaceLevel(0, &target)) &&
              SUCCEEDED(device->StretchRect(backBuffer, nullptr, target, nullptr, D3DTEXF_POINT));
    // The frame as the game drew it: the pointer stays live over the menus.
    if (ok)
        PutBackUnderCursor(device, target);
    // GetBackBuffer and GetSurfaceLevel each add a reference. They are given back on success and
    // failure alike, since a back buffer reference still held makes a later device reset fail.
    if (backBuffer != nullptr)
        backBuffer->Release();
    if (target != nullptr)
        target->Release();
    if (ok) {
        const D3DTexture& texture = *plane->m_texture;
        const float w = static_cast<float>(texture.m_usedWidth);
        const float h = static_cast<float>(texture.m_usedHeight);
        // The texture may be larger than the picture in it, so the quad stops at the used share:
        // 800 used of 1024 gives u = 0.78125, equal sizes give 1.
        const float u = w / static_cast<float>(texture.m_width);
        const float v = h / static_cast<float>(texture.m_height);
        // The grey is multiplied with the texture, so 0x80 of 0xFF turns a white 255 into 128,
        // while the alpha of 0xFF keeps the picture opaque. The corners run top left, top right,
        // bottom left, bottom right; the strip then starts clockwise, with y pointing down, and
        // survives the D3DCULL_CCW set in DrawSystemMode.
        const PlaneVertex quad[4] = {{0, 0, 0, 1, 0xFF808080, 0, 0},
                                     {w, 0, 0, 1, 0xFF808080, u, 0},
                                     {0, h, 0, 1, 0xFF808080, 0, v},
                                     {w, h, 0, 1, 0xFF808080, u, v}};
        ok = SUCCEEDED(plane->CreateVB(D3DPT_TRIANGLESTRIP, quad, 4, 0, D3DPOOL_MANAGED));
    }
    if (!ok) {
        plane->Release();
        return nullptr;
    }
    plane->SetName(kBackgroundName);
    // The caller owns the plane; LeaveSystemMenuMode releases it.
    return plane;
}

// Must not run twice without WakeBalloons between: the second pass would find every balloon hidden
// and record it as such.
void PutBalloonsToSleep()
{
    g_balloonsShown.clear();
    for (auto balloon = GetBalloonListBegin(); balloon != GetBalloonListEnd(); ++balloon) {
        g_balloonsShown[*balloon] = ((*balloon)->m_flags & GUIBALLOON_HIDDEN) == 0;
        (*balloon)->m_flags |= GUIBALLOON_HIDDEN;
    }
}

// Walks the live list and looks each balloon up in the map, not the other way round, so a balloon
// deleted while the menus were open is not touched. One created meanwhile is not in the map and
// keeps its flags.
void WakeBalloons()
{
    for (auto balloon = GetBalloonListBegin(); balloon != GetBalloonListEnd(); ++balloon) {
        auto found = g_balloonsShown.find(*balloon);
        if (found == g_balloonsShown.end())
            continue;
        if (found->second)
            (*balloon)->m_flags &= ~GUIBALLOON_HIDDEN;
        else
            (*balloon)->m_flags |= GUIBALLOON_HIDDEN;
    }
    g_balloonsShown.clear();
}

void PutSpritesToSleep()
{
    g_spriteBits.clear();
    for (auto sprite = GetSpriteListBegin(); sprite != GetSpriteListEnd(); ++sprite) {
        // A sprite that is visible but not playing stores kVisible alone and loses both bits;
        // waking it brings back kVisible and leaves kPlaying clear.
        g_spriteBits[*sprite] = (*sprite)->m_flags & kSleepingSpriteBits;
        (*sprite)->m_flags &= ~kSleepingSpriteBits;
    }
}

void WakeSprites()
{
    for (auto sprite = GetSpriteListBegin(); sprite != GetSpriteListEnd(); ++sprite) {
        auto found = g_spriteBits.find(*sprite);
        if (found != g_spriteBits.end())
            (*sprite)->m_flags = ((*sprite)->m_flags & ~kSleepingSpriteBits) | found->second;
    }
    g_spriteBits.clear();
}

// A device state mode 0 sets for its draw, and the value it had before.
template <typename Type>
struct DeviceState {
    Type state;
    DWORD value;
    // Zero in the tables; filled from the device just before the new value is set.
    DWORD saved;
};

} // namespace

void EnterSystemMenuMode()
{
    // Tests the count before raising it, so a menu opened over another skips the block. Running it
    // again would copy the frame anew and store MODE_SYSTEMMENU as the mode to return to.
    if (g_depth++ == 0) {
        g_background = CopyGameFrame();
        SleepGameWindows();
        PutBalloonsToSleep();
        PutSpritesToSleep();
        g_savedMode = g_GameMode;
        g_GameMode = MODE_SYSTEMMENU;
    }
    ResetMenuInput();
}

void LeaveSystemMenuMode()
{
    // Tests the old count: going from 2 to 1 restores nothing, from 1 to 0 restores the game. A
    // surplus call at 0 also gets in, resets the count to 0 instead of leaving it at -1, and finds
    // no stored mode, empty maps and no picture.
    if (g_depth-- <= 1) {
        g_depth = 0;
        if (g_savedMode != MODE_NONE) {
            g_GameMode = g_savedMode;
            g_savedMode = MODE_NONE;
        }
        // Wakes in the reverse of the order in which they were put to sleep.
        WakeSprites();
        WakeBalloons();
        WakeGameWindows();
        if (g_background != nullptr) {
            g_background->Release();
            g_background = nullptr;
        }
    }
    ResetMenuInput();
}

void DrawSystemMode()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    DeviceState<D3DRENDERSTATETYPE> renderStates[] = {
        {D3DRS_LIGHTING, 0, 0},         {D3DRS_ALPHAREF, 0, 0},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, 0}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, 0},
        {D3DRS_FOGENABLE, 0, 0},        {D3DRS_CULLMODE, D3DCULL_CCW, 0},
        {D3DRS_SPECULARENABLE, 0, 0},   {D3DRS_STENCILENABLE, 0, 0},
        {D3DRS_ZENABLE, 0, 0},          {D3DRS_ZWRITEENABLE, 1, 0},
        {D3DRS_SEPARATEALPHABLENDENABLE, 0, 0}, {D3DRS_ALPHABLENDENABLE, 1, 0},
        {D3DRS_ALPHATESTENABLE, 0, 0},  {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL, 0},
    };
    // Multiplies texture and vertex colour in stage 0, which is what makes the copied frame
    // darker.
    DeviceState<D3DTEXTURESTAGESTATETYPE> stageStates[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE, 0}, {D3DTSS_COLORARG1, D3DTA_TEXTURE, 0},
        {D3DTSS_COLORARG2, D3DTA_DIFFUSE, 0}, {D3DTSS_ALPHAOP, D3DTOP_MODULATE, 0},
        {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, 0}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE, 0},
        {D3DTSS_TEXCOORDINDEX, 0, 0},         {D3DTSS_TEXTURETRANSFORMFLAGS, 0, 0},
    };
    // Point sampling keeps the pixels of the copied frame from being blended with their
    // neighbours.
    DeviceState<D3DSAMPLERSTATETYPE> samplerStates[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP, 0}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP, 0},
        {D3DSAMP_MINFILTER, D3DTEXF_POINT, 0},   {D3DSAMP_MAGFILTER, D3DTEXF_POINT, 0},
    };
    for (auto& s : renderStates) {
        device->GetRenderState(s.state, &s.saved);
        device->SetRenderState(s.state, s.value);
    }
    for (auto& s : stageStates) {
        device->GetTextureStageState(0, s.state, &s.saved);
        device->SetTextureStageState(0, s.state, s.value);
    }
    for (auto& s : samplerStates) {
        device->GetSamplerState(0, s.state, &s.saved);
        device->SetSamplerState(0, s.state, s.value);
    }

    D3D_SetRenderTarget(g_D3DApplication, nullptr);
    // Without a copied frame the menus stand on opaque black.
    if (g_background != nullptr)
        g_background->Draw();
    else
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);

    // Puts the saved values back, so that what is drawn next finds these states as they were
    // before.
    for (auto s = std::rbegin(samplerStates); s != std::rend(samplerStates); ++s)
        device->SetSamplerState(0, s->state, s->saved);
    for (auto s = std::rbegin(stageStates); s != std::rend(stageStates); ++s)
        device->SetTextureStageState(0, s->state, s->saved);
    for (auto s = std::rbegin(renderStates); s != std::rend(renderStates); ++s)
        device->SetRenderState(s->state, s->saved);
}
