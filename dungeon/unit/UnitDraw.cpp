// What the floor scene draws of a unit beside its model: the screen
// projection, the label, the ground shadow and the bad-status icon.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "dungeon/unit/UnitResources.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"

namespace {

// The icon is sized in screen pixels, so it does not shrink with distance.
constexpr float kIconPixels = 48.0f;
constexpr int kIconGrid = 4;
constexpr float kShadowFadeFrom = 10.0f;
constexpr float kShadowFadeTo = 20.0f;
constexpr float kShadowDepthShare = 0.7f;

struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    float depth = -1.0f; // below 0: behind the camera
};

// The point through the device's view, projection and viewport.
ScreenPoint ProjectPoint(const D3DXVECTOR3& p)
{
    // Without a device the default depth of -1 goes back, which callers treat like a point behind
    // the camera.
    ScreenPoint out;
    if (g_D3DApplication == nullptr)
        return out;
    const D3DApplication& app = *g_D3DApplication;
    const D3DMATRIX& v = app.m_view;
    const D3DMATRIX& m = app.m_projection;
    // Row-vector order: the point times the view matrix, with the translation in its fourth row,
    // then times the projection. The projected z is not worked out because nothing here draws with
    // it.
    const float vx = p.x * v._11 + p.y * v._21 + p.z * v._31 + v._41;
    const float vy = p.x * v._12 + p.y * v._22 + p.z * v._32 + v._42;
    const float vz = p.x * v._13 + p.y * v._23 + p.z * v._33 + v._43;
    const float cx = vx * m._11 + vy * m._21 + vz * m._31 + m._41;
    const float cy = vx * m._12 + vy * m._22 + vz * m._32 + m._42;
    const float cw = vx * m._14 + vy * m._24 + vz * m._34 + m._44;
    out.depth = cw;
    // At a cw of 0 or below the divide would fail or mirror the point, so x and y stay 0 and
    // callers must test depth before using them. A NaN fails the test too.
    if (!(cw > 0.0f))
        return out;
    const D3DVIEWPORT9& port = app.m_viewport;
    out.x = static_cast<float>(port.X) + (1.0f + cx / cw) * 0.5f * static_cast<float>(port.Width);
    // Projected y grows upward and screen y downward, hence the minus. With Y 0, a height of 480
    // and cy / cw of 0.5, the result is 0.5 * 0.5 * 480 = 120.
    out.y = static_cast<float>(port.Y) + (1.0f - cy / cw) * 0.5f * static_cast<float>(port.Height);
    return out;
}

// The byte of a 0..1 share of 255, rounded.
DWORD ByteOf(float share) { return static_cast<DWORD>(std::clamp(share, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

// Stores the screen point that DrawText reads, so it has to run after drawnPosition changes and
// before the label is drawn. DrawShadow and DrawStatusIcon project their own points and do not
// depend on it.
void CBtUnit::Project()
{
    const ScreenPoint point = ProjectPoint(drawnPosition);
    screenX = point.x;
    screenY = point.y;
    screenDepth = point.depth;
}

void CBtUnit::DrawText(const char* text) const
{
    const UnitResources& shared = GetUnitResources();
    if (shared.font == nullptr || text == nullptr || !(screenDepth >= 0.0f))
        return;
    const float height = static_cast<float>(shared.fontHeight);
    // Centres the text by counting each byte as half the font height wide: 6 bytes at height 24
    // start 36 pixels left of the point.
    const float left = screenX - static_cast<float>(std::strlen(text)) * height / 4.0f;
    // An enemy's label hangs below the projected point, any other unit's sits one line above it.
    const float top = IsEnemyRaceId(definitionId) ? screenY : screenY - height;
    // Converting a float outside the int range is undefined, and a point close to the camera plane
    // can project that far out, hence the clamp.
    const int x = static_cast<int>(std::clamp(left, -1e6f, 1e6f));
    const int y = static_cast<int>(std::clamp(top, -1e6f, 1e6f));
    D3DFont& font = *shared.font;
    // The font is shared, so its default colour is put back after the two draws. The black copy
    // goes first, 2 pixels down and right, to lie under the white text.
    const DWORD kept = font.m_defaultColor;
    font.m_defaultColor = 0xFF000000;
    font.Draw(x + 2, y + 2, text, nullptr, FALSE);
    font.m_defaultColor = 0xFFFFFFFF;
    font.Draw(x, y, text, nullptr, FALSE);
    font.m_defaultColor = kept;
}

void CBattleUnit::DrawLabel() const
{
    if (IsItem()) {
        DrawText(item.GetItemDisplayName(false, false, false));
    } else if (IsCreature()) {
        char text[24];
        const double hp = status.param.values[kStatHp];
        // A NaN fails hp >= 0.0 and shows as 0, as negative values do. The cap of 2e9 fits an int,
        // and "HP2000000000" fits the buffer.
        std::snprintf(text, sizeof text, "HP%d", static_cast<int>(std::clamp(hp >= 0.0 ? hp : 0.0, 0.0, 2e9)));
        DrawText(text);
    } else if (definition != nullptr) {
        // One byte longer than the record's field, leaving room for a terminator when the name
        // fills it.
        char name[sizeof definition->name + 1];
        CopyRecordText(name, definition->name);
        DrawText(name);
    }
}

void CBtUnit::DrawShadow() const
{
    const UnitResources& shared = GetUnitResources();
    if (shared.shadow == nullptr || definition == nullptr)
        return;
    const float size = UnitShadowSize(*definition);
    if (size == 0.0f)
        return;
    const float lift = std::max(UnitLift(*definition) + offset.y, 0.0f);
    // Full strength below a lift of 10, then a straight fade to nothing at 20: a lift of 15 gives
    // (20 - 15) / 10 = 0.5.
    const float heightFactor =
        lift < kShadowFadeFrom ? 1.0f : std::max(0.0f, (kShadowFadeTo - lift) / (kShadowFadeTo - kShadowFadeFrom));
    const float alpha = static_cast<float>(color >> 24) / 255.0f * VisibilityRatio() * heightFactor;
    const DWORD g = ByteOf(alpha);
    // The share goes into all four channels, so colour fades along with alpha: 0.5 becomes byte
    // 128 and shade 0x80808080.
    const D3DCOLOR shade = (g << 24) | (g << 16) | (g << 8) | g;
    const float cx = position.x + offset.x;
    const float cz = position.z + offset.z;
    const float hx = size * scale.x;
    const float hz = kShadowDepthShare * size * scale.z;
    // The corners use position.y without the offset's height, so the shadow stays on the ground
    // while the unit is lifted. Their order, far pair then near pair, is what the triangle strip
    // needs and matches kUV.
    const D3DXVECTOR3 corners[4] = {{cx - hx, position.y, cz + hz},
                                    {cx + hx, position.y, cz + hz},
                                    {cx - hx, position.y, cz - hz},
                                    {cx + hx, position.y, cz - hz}};
    static constexpr float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    PlaneVertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const ScreenPoint p = ProjectPoint(corners[i]);
        // The quad is drawn in screen coordinates, so a corner behind the camera has no usable
        // place and the whole shadow is dropped.
        if (!(p.depth > 0.0f))
            return;
        quad[i] = {p.x, p.y, 0.0f, 1.0f, shade, kUV[i][0], kUV[i][1]};
    }
    D3DTexture::DrawPrimitive(shared.shadow, D3DPT_TRIANGLESTRIP, kPlaneVertexFvf, 2, quad, sizeof(PlaneVertex));
}

void CBtUnit::DrawStatusIcon() const
{
    const UnitResources& shared = GetUnitResources();
    if (iconIndex <= 0 || shared.badStatus == nullptr || definition == nullptr)
        return;
    D3DXVECTOR3 anchor(drawnPosition.x + 1.0f, drawnPosition.y + UnitFigureHeight(*definition) + UnitIconHeight(*definition),
                       drawnPosition.z - 0.3f);
    // A mesh's icon shifts in proportion to the unit's size, replacing the fixed shifts above; the
    // height stays the same.
    if (UnitModelKind(*definition) == kModelMesh) {
        anchor.x = drawnPosition.x + UnitSize(*definition) * 0.3f;
        anchor.z = drawnPosition.z - UnitSize(*definition) * 0.5f;
    }
    const ScreenPoint p = ProjectPoint(anchor);
    if (!(p.depth > 0.0f))
        return;
    const float half = kIconPixels / 2.0f;
    const float dest[4] = {p.x - half, p.y - half, p.x + half, p.y + half};
    // iconIndex counts from 1, with 0 or less meaning no icon. Index 6 is cell 5, column 1 and row
    // 1, so u and v are both 0.25. The second modulo wraps cells past the sixteenth back to the
    // top row.
    const int cell = iconIndex - 1;
    const float cellU = 1.0f / kIconGrid;
    const float u = static_cast<float>(cell % kIconGrid) * cellU;
    const float v = static_cast<float>(cell / kIconGrid % kIconGrid) * cellU;
    // Here the colour stays white and the fade is in alpha alone, unlike the shadow's shade.
    const DWORD a = ByteOf(static_cast<float>(color >> 24) / 255.0f * VisibilityRatio());
    PlaneVertex quad[4] = {{dest[0], dest[1], 0, 1, (a << 24) | 0xFFFFFF, u, v},
                           {dest[2], dest[1], 0, 1, (a << 24) | 0xFFFFFF, u + cellU, v},
                           {dest[0], dest[3], 0, 1, (a << 24) | 0xFFFFFF, u, v + cellU},
                           {dest[2], dest[3], 0, 1, (a << 24) | 0xFFFFFF, u + cellU, v + cellU}};
    D3DTexture::DrawPrimitive(shared.badStatus, D3DPT_TRIANGLESTRIP, kPlaneVertexFvf, 2, quad, sizeof(PlaneVertex));
}
