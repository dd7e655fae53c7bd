// Drawing sprite parts: in screen pixels for "SPA" sprites, at the
// projection of the 3D position for "SPX" sprites.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteData.h"

namespace {

// The camera as UpdateSpriteProjection last took it. Before the first time the matrix is all zero,
// so w comes out as 0 and DrawProjected returns without drawing.
struct Projection {
    D3DMATRIX viewProjection{};
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float viewportX = 0.0f;
    float viewportY = 0.0f;
    float scale = 0.0f; // pixels of one world unit at depth 1
    float viewDirection[3] = {0.0f, 0.0f, 1.0f};
};
Projection g_projection;

// Inverted on purpose: the first quad passed to Grow replaces all four edges.
constexpr RECT kEmptyBounds = {INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1};

// Kind 2 adds the source weighted by its alpha. Kind 3 darkens by the source colour: a source of
// 0.25 over 0.8 leaves 0.8 * 0.75 = 0.6. Kind 4 multiplies the target by its own inverse. Every
// other value, 0 included, is ordinary alpha blending.
void SetBlendKind(IDirect3DDevice9* device, int kind)
{
    D3DBLEND source = D3DBLEND_SRCALPHA;
    D3DBLEND destination = D3DBLEND_INVSRCALPHA;
    if (kind == 2) {
        destination = D3DBLEND_ONE;
    } else if (kind == 3) {
        source = D3DBLEND_ZERO;
        destination = D3DBLEND_INVSRCCOLOR;
    } else if (kind == 4) {
        source = D3DBLEND_ZERO;
        destination = D3DBLEND_INVDESTCOLOR;
    }
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
}

// Rounds outward so that partly covered pixels count: 10.3 to 20.2 becomes 10 to 21.
void Grow(RECT& bounds, const float* dest)
{
    bounds.left = std::min(bounds.left, static_cast<LONG>(std::floor(dest[0])));
    bounds.top = std::min(bounds.top, static_cast<LONG>(std::floor(dest[1])));
    bounds.right = std::max(bounds.right, static_cast<LONG>(std::ceil(dest[2])));
    bounds.bottom = std::max(bounds.bottom, static_cast<LONG>(std::ceil(dest[3])));
}

// With the row vectors used here, the product applies a first and then b.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX product{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k)
                product.m[row][column] += a.m[row][k] * b.m[k][column];
    return product;
}

// The blend kind of a part: the texture's own, or the sprite's mode when it
// has one and the texture is neither additive (2) nor subtractive (3).
int BlendKindOf(const ISprite& sprite, const SpriteFrame& part)
{
    const int textureKind = sprite.m_data->m_contents.textures[part.texture].blendKind;
    // With a sprite mode of 4, a texture of kind 0 draws as 4, while one of kind 2 stays 2.
    if (sprite.m_blendMode != ISprite::kTextureBlend && textureKind != 2 && textureKind != 3)
        return sprite.m_blendMode;
    return textureKind;
}

// Draws every part of the current frame (of one blend kind unless kind is
// -1) with its top-left offset scaled by `scale` from the origin.
void DrawParts(ISprite& sprite, int kind, float originX, float originY, float scaleX, float scaleY)
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr)
        return;
    const ISpriteData& data = *sprite.m_data;
    const bool mirrorX = (sprite.m_flags & ISprite::kMirrorX) != 0;
    const bool mirrorY = (sprite.m_flags & ISprite::kMirrorY) != 0;
    bool blendChanged = false;
    // Several records can carry the same frame number. They are drawn in file order, so later
    // parts lie over earlier ones.
    for (const SpriteFrame& part : data.m_contents.frames) {
        if (part.frame != sprite.m_currentFrame)
            continue;
        const int partKind = BlendKindOf(sprite, part);
        if (kind >= 0 && partKind != kind)
            continue;
        SetBlendKind(device, partKind);
        blendChanged = true;
        const float width = static_cast<float>(part.source.right - part.source.left);
        const float height = static_cast<float>(part.source.bottom - part.source.top);
        float left = static_cast<float>(part.offsetX);
        float top = static_cast<float>(part.offsetY);
        // Mirrors about the sprite's origin, not the part's centre: an offset of -10 with width 30
        // covers -10 to 20, and mirrored starts at 10 - 30 = -20 and covers -20 to 10.
        if (mirrorX)
            left = -left - width;
        if (mirrorY)
            top = -top - height;
        const float dest[4] = {originX + left * scaleX, originY + top * scaleY, originX + (left + width) * scaleX,
                               originY + (top + height) * scaleY};
        // Mirroring swaps the texel edges, so the quad keeps its winding.
        const float source[4] = {static_cast<float>(mirrorX ? part.source.right : part.source.left),
                                 static_cast<float>(mirrorY ? part.source.bottom : part.source.top),
                                 static_cast<float>(mirrorX ? part.source.left : part.source.right),
                                 static_cast<float>(mirrorY ? part.source.top : part.source.bottom)};
        if (sprite.m_filter != 0) {
            device->SetSamplerState(0, D3DSAMP_MINFILTER, sprite.m_filter);
            device->SetSamplerState(0, D3DSAMP_MAGFILTER, sprite.m_filter);
        }
        D3DTexture::DrawQuad(data.m_textures[part.texture], dest, source, sprite.m_color);
        Grow(sprite.m_bounds, dest);
    }
    // Returns the device to ordinary alpha blending for whatever is drawn next, and skips the
    // calls when no part matched.
    if (blendChanged)
        SetBlendKind(device, 0);
    // Set even when no part had the wanted kind. Without a device, or for a point behind the
    // viewer, the code returns earlier and the mark stays as it was.
    sprite.m_drawn = true;
}

} // namespace

void ISprite::Draw()
{
    if (m_data == nullptr)
        return;
    if (m_data->Is3D()) {
        DrawProjected(-1);
        return;
    }
    // Screen sprites start from empty bounds at each draw. Projected ones do not, so that separate
    // calls for several blend kinds add up until UpdateSpriteProjection empties them.
    m_bounds = kEmptyBounds;
    DrawParts(*this, -1, static_cast<float>(m_screenX), static_cast<float>(m_screenY), m_scaleX, m_scaleY);
}

void ISprite::DrawProjected(int kind)
{
    if (m_data == nullptr)
        return;
    const Projection& p = g_projection;
    float point[3];
    // Pulls the point against the view direction by m_depthOffset, to a smaller view depth, before
    // it is projected.
    for (int axis = 0; axis < 3; ++axis)
        point[axis] = m_position[axis] - p.viewDirection[axis] * m_depthOffset;
    const D3DMATRIX& m = p.viewProjection;
    const float x = point[0] * m._11 + point[1] * m._21 + point[2] * m._31 + m._41;
    const float y = point[0] * m._12 + point[1] * m._22 + point[2] * m._32 + m._42;
    const float w = point[0] * m._14 + point[1] * m._24 + point[2] * m._34 + m._44;
    // Written as a negated test so that a NaN also returns, and so that the divisions below have a
    // positive w.
    if (!(w > 0.0f)) // behind the viewer
        return;
    // Maps -1 .. 1 onto the viewport: with a half width of 320 at x 0, an x / w of 0.5 lands at
    // 480. The sign of y is turned because screen rows count downward.
    const float screenX = p.viewportX + p.halfWidth * (1.0f + x / w);
    const float screenY = p.viewportY + p.halfHeight * (1.0f - y / w);
    // Screen pixels for one texel. With a scale of 480, a unit size of 64 and w of 5 this is 480 /
    // 320 = 1.5, so a picture 64 texels high has the height of one world unit.
    const float pixels = p.scale / (m_unitSize * w);
    DrawParts(*this, kind, screenX, screenY, m_scaleX * pixels, m_scaleY * pixels);
}

void ISprite::GetBounds(RECT* bounds) const
{
    *bounds = m_data == nullptr ? RECT{0, 0, -1, -1} : m_bounds;
}

void UpdateSpriteProjection()
{
    // Without an application the previous camera stays in use, but the bounds below are still
    // emptied.
    if (g_D3DApplication != nullptr) {
        const D3DApplication& application = *g_D3DApplication;
        D3DMATRIX projection = application.m_projection;
        const float last = projection._44;
        // Dividing the whole matrix leaves x / w and y / w unchanged, but brings w itself to the
        // scale that the size calculation in DrawProjected relies on. A 0 here, as in an ordinary
        // perspective matrix, cannot be divided by and needs no change.
        if (last != 0.0f && last != 1.0f)
            for (auto& row : projection.m)
                for (float& value : row)
                    value /= last;
        Projection& p = g_projection;
        p.viewProjection = Multiply(application.m_view, projection);
        p.halfWidth = application.m_viewport.Width * 0.5f;
        p.halfHeight = application.m_viewport.Height * 0.5f;
        p.viewportX = static_cast<float>(application.m_viewport.X);
        p.viewportY = static_cast<float>(application.m_viewport.Y);
        // Must follow the division above, since it reads the adjusted matrix.
        p.scale = projection._22 * p.halfHeight;
        const D3DMATRIX& view = application.m_view;
        // The third column of the view matrix is the world direction in which view depth grows. It
        // is brought to length 1 so that m_depthOffset counts in world units; a zero column gives
        // no offset at all.
        const float direction[3] = {view._13, view._23, view._33};
        const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                       direction[2] * direction[2]);
        for (int axis = 0; axis < 3; ++axis)
            p.viewDirection[axis] = length > 0.0f ? direction[axis] / length : 0.0f;
    }
    for (auto it = GetSpriteListBegin(); it != GetSpriteListEnd(); ++it)
        (*it)->m_bounds = kEmptyBounds;
}
