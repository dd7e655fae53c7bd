/*
 * Draws what the dungeon adds to the field renderer's picture. The renderer calls Draw with a pass
 * number, and each pass draws its own effect layers, unit pictures or range markers; the scene-end
 * pass puts labels, hole, minimap, panel and log on top. Blend states carry over from one step to
 * the next, so the order of the calls matters. Fog, the marker states and the hole's address modes
 * are put back after use.
 */
#include "dungeon/field/BattleField.h"

#include <algorithm>

#include "core/ScreenLayout.h"
#include "dungeon/field/FieldUnits.h"
#include "dungeon/hud/BattleHud.h"
#include "dungeon/hud/BattleLog.h"
#include "dungeon/floor/RogueMap.h"
#include "dungeon/unit/BattleUnit.h"
#include "effects/Registry.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/OverlayStates.h"
#include "render/field/FieldRenderFlags.h"

namespace {

constexpr float kTileSize = 5.0f;
constexpr float kMarkerLift = 0.1f;
constexpr uint32_t kColourBits = 0x00FFFFFF;
constexpr uint32_t kFaintAlpha = 0x60000000;
constexpr double kHoleAlpha = 96.0;
constexpr D3DCOLOR kMinimapColour = 0x80FFFFFF;
constexpr float kMinimapZoom = 4.0f;
constexpr float kLargeMinimapZoom = 8.0f;
constexpr uint32_t kEveryEffect = 0xFFFFFFFF;

void DrawLayer(int32_t layer) { DrawEffectLayer(layer, kEveryEffect, true); }

void BlendSourceAlpha(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// Fog, lighting and specular off and the world lifted a little over the
// floor while the markers draw; all given back at the end.
class MarkerStates {
public:
    explicit MarkerStates(IDirect3DDevice9* device) : m_device(device)
    {
        // Each state is read before it is switched off, so that the destructor can give back the
        // caller's value.
        for (int i = 0; i < 3; ++i) {
            device->GetRenderState(kStates[i], &m_kept[i]);
            device->SetRenderState(kStates[i], FALSE);
        }
        device->GetTransform(D3DTS_WORLD, &m_world);
        D3DXMATRIX lift;
        D3DXMatrixTranslation(&lift, 0.0f, kMarkerLift, 0.0f);
        // Replaces the world matrix rather than multiplying it, so markers must be given in world
        // coordinates.
        device->SetTransform(D3DTS_WORLD, &lift);
    }
    ~MarkerStates()
    {
        for (int i = 0; i < 3; ++i)
            m_device->SetRenderState(kStates[i], m_kept[i]);
        m_device->SetTransform(D3DTS_WORLD, &m_world);
    }
    // A copy would restore the states a second time, at the wrong moment.
    MarkerStates(const MarkerStates&) = delete;
    MarkerStates& operator=(const MarkerStates&) = delete;

private:
    static constexpr D3DRENDERSTATETYPE kStates[3] = {D3DRS_FOGENABLE, D3DRS_LIGHTING, D3DRS_SPECULARENABLE};
    IDirect3DDevice9* m_device;
    DWORD m_kept[3] = {};
    D3DMATRIX m_world{};
};

// The alpha byte is ignored: 0xFF000000 is plain, 0x800000FF is not.
bool IsPlain(const RangeTile& tile) { return (tile.colour & kColourBits) == 0; }

} // namespace

int CBattleField::Draw(int pass, uint32_t renderFlags)
{
    // Shadow casting and receiving passes get nothing from here; 1 is returned as in the other
    // cases.
    if ((renderFlags & (kPassCaster | kPassReceiver)) != 0)
        return 1;
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return 1;
    // Starts as FALSE so that a failed read still leaves a defined value to restore.
    DWORD fog = FALSE;
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    switch (pass) {
    case kHookOpaque:
        BlendSourceAlpha(device);
        DrawLayer(0);
        DrawUnitIcons();
        if (HasMarkers()) {
            const MarkerStates states(device);
            if (showGridLines)
                RogueMap::DrawGridLines();
            // Each tile is drawn here once, its picture chosen by the sign of its scale. Some come
            // again later: plain tiles in the kHookSub pass, coloured tiles of negative scale in
            // DrawOverlays.
            for (const RangeTile& tile : rangeTiles)
                DrawRangeTile(tile, tile.scale < 0.0f ? rangeTextureNegative : rangeTexture, tile.colour);
        }
        break;
    case kHookAlpha:
        BlendSourceAlpha(device);
        DrawUnitSprites();
        DrawLayer(pass);
        break;
    case kHookAdd:
        ProjectUnits();
        DrawLayer(pass);
        break;
    case kHookSub:
        DrawUnitShadows();
        if (HasMarkers()) {
            // Set after the unit shadows, so the markers do not depend on the blend states those
            // left behind.
            BlendSourceAlpha(device);
            const MarkerStates states(device);
            for (const RangeTile& tile : rangeTiles)
                if (IsPlain(tile))
                    DrawRangeTile(tile, rangeTextureNegative, tile.colour);
        }
        DrawLayer(3);
        break;
    case kHookSceneEnd:
        DrawOverlays(device);
        break;
    default:
        break;
    }
    device->SetRenderState(D3DRS_FOGENABLE, fog);
    return 1;
}

// Grid lines alone count as markers too, because they need the same lifted world and states as the
// tiles.
bool CBattleField::HasMarkers() const { return map != nullptr && (!rangeTiles.empty() || showGridLines); }

void CBattleField::DrawRangeTile(const RangeTile& tile, D3DTexture* texture, uint32_t colour)
{
    // DrawFloorQuad is given no texture, so stage 0 is bound first; a picture that failed to load
    // binds null instead of the previous draw's texture.
    if (IDirect3DDevice9* device = D3D_CurrentDevice(); device != nullptr)
        device->SetTexture(0, texture != nullptr ? texture->m_texture : nullptr);
    RogueMap::DrawFloorQuad(tile.x, tile.y, kTileSize, tile.scale, colour, tile.height);
}

void CBattleField::DrawOverlays(IDirect3DDevice9* device)
{
    SetOverlayStates(device);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (showHpLabels)
        DrawUnitLabels(showAll);
    if (map != nullptr && !rangeTiles.empty()) {
        const MarkerStates states(device);
        // Second, faint drawing of the coloured tiles of negative scale: the tile's own alpha is
        // replaced, so 0xFF00FF00 becomes 0x6000FF00.
        for (const RangeTile& tile : rangeTiles)
            if (tile.scale < 0.0f && !IsPlain(tile))
                DrawRangeTile(tile, rangeTextureNegative, (tile.colour & kColourBits) | kFaintAlpha);
    }
    if (holeFade > 0.0)
        DrawHole(device);
    DrawLayer(5);
    // Without a map, or with showHud off, the panel and the log are left out as well as the
    // minimap.
    if (map == nullptr || !showHud)
        return;
    const float zoom = minimapLarge ? kLargeMinimapZoom : kMinimapZoom;
    map->DrawMinimap(minimapLarge, zoom, kMinimapColour);
    // The second drawing keeps the picture below in full and adds the minimap to it, which
    // brightens what the first one drew.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    map->DrawMinimap(minimapLarge, zoom, kMinimapColour);
    if (!g_UnitList.empty()) {
        // ONE and ZERO make the unit marks overwrite the pixels with no mixing.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        DrawMinimapMarks(*map, enemyMarkRadius);
    }
    // Back to normal blending; with the marks' factors the panel and log would overwrite the scene
    // even where they are transparent.
    BlendSourceAlpha(device);
    if (hud != nullptr)
        hud->Draw();
    if (log != nullptr)
        log->Draw();
}

void CBattleField::DrawHole(IDirect3DDevice9* device)
{
    const RECT& rect = g_ScreenRect;
    const float w = static_cast<float>(rect.right - rect.left);
    const float h = static_cast<float>(rect.bottom - rect.top);
    const float s = static_cast<float>(holeSize * g_ScreenScale);
    // Guards the divisions below; written this way it also stops a size that is not a number.
    if (!(s > 0.0f))
        return;
    // The picture keeps its size of s pixels while the quad fills the screen. For a width of 800
    // and s of 256, u runs from -1.0625 to 2.0625, a span of 3.125 pictures.
    const float u0 = 0.5f - w / (2.0f * s), u1 = 0.5f + w / (2.0f * s);
    // The picture's middle lies 45 percent down the screen, a little above centre: for a height of
    // 600 that is 270 pixels from the top.
    const float v0 = 0.5f - 0.45f * h / s, v1 = 0.5f + 0.55f * h / s;
    // The factor 4 is the inverse of kHoleFadeTime: a fade of 0.125 gives alpha 48, and 0.25 gives
    // the full 96.
    const auto alpha = static_cast<uint32_t>(std::min(4.0 * holeFade, 1.0) * kHoleAlpha);
    const D3DCOLOR colour = alpha << 24;
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    const PlaneVertex quad[4] = {{l, t, 0.0f, 1.0f, colour, u0, v0},
                                 {r, t, 0.0f, 1.0f, colour, u1, v0},
                                 {l, b, 0.0f, 1.0f, colour, u0, v1},
                                 {r, b, 0.0f, 1.0f, colour, u1, v1}};
    DWORD addressU = D3DTADDRESS_WRAP, addressV = D3DTADDRESS_WRAP;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &addressU);
    device->GetSamplerState(0, D3DSAMP_ADDRESSV, &addressV);
    // Outside 0 to 1 the picture's edge is stretched over the rest of the screen; wrapping would
    // repeat the hole.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    D3DTexture::DrawPrimitive(holeTexture, D3DPT_TRIANGLESTRIP, kPlaneVertexFvf, 2, quad, sizeof(PlaneVertex));
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
}
