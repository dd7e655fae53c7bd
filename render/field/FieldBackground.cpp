/*
 * Draws three kinds of field background, each as one screen-space quad, from the camera vectors in
 * g_D3DApplication and the scales in the environment. Each draw first asks Usable, turns the given
 * rectangle or the viewport into a quad, works out texture coordinates and hands a four-vertex
 * strip to D3DTexture::DrawPrimitive. The panorama and the sky sphere turn the view direction into
 * a window on the texture, while the ground casts rays through the quad's corners onto a
 * horizontal plane. The functions set no render or sampler state themselves, and coordinates can
 * run outside 0 to 1, so the picture depends on the address mode in force.
 */
#include "render/field/FieldBackground.h"

#include <cfloat>
#include <cmath>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "render/FieldEnv.h"
#include "render/FogState.h"
#include "render/Geometry.h"

namespace {

constexpr float kFullTurn = 6.2831855f;
constexpr float kQuarterTurn = 1.5707964f;

// The field order is the one Direct3D expects for this vertex format: position, diffuse, texture
// coordinates. The size check below catches padding or an added field.
struct PanoramaVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kPanoramaFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
static_assert(sizeof(PanoramaVertex) == 28);

// The specular colour is carried for its alpha, which Direct3D takes as the fog factor of vertices
// that are already transformed.
struct GroundVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    D3DCOLOR specular;
    float u, v;
};
constexpr DWORD kGroundFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
static_assert(sizeof(GroundVertex) == 32);

// Left, top, right, bottom, moved half a pixel so that pixels meet texels.
struct ScreenQuad {
    float left, top, right, bottom;
};

// The rectangle, or the viewport's.
RECT AreaOf(const RECT* rect)
{
    if (rect != nullptr)
        return *rect;
    const D3DVIEWPORT9& viewport = g_D3DApplication->m_viewport;
    return {static_cast<LONG>(viewport.X), static_cast<LONG>(viewport.Y),
            static_cast<LONG>(viewport.X + viewport.Width), static_cast<LONG>(viewport.Y + viewport.Height)};
}

ScreenQuad QuadOf(const RECT& area)
{
    return {area.left - 0.5f, area.top - 0.5f, area.right - 0.5f, area.bottom - 0.5f};
}

D3DXVECTOR3 ViewDirection()
{
    // Not normalised: the length is the distance from eye to target, so a caller that needs a unit
    // vector has to divide by it.
    return D3DXVECTOR3(g_D3DApplication->m_target) - D3DXVECTOR3(g_D3DApplication->m_eye);
}

// Zero looks along +z and a quarter turn along +x. The result runs from -pi to pi, so coordinates
// built from it can be negative.
float Yaw(const D3DXVECTOR3& direction) { return std::atan2(direction.x, direction.z); }

// The share of the texture the picture fills, times the background scale.
float ScaleU(const D3DTexture* texture, const SFieldEnv* environment)
{
    // A picture 640 wide in a texture 1024 wide gives 0.625 before the scale. Usable must have
    // refused a zero width first.
    return static_cast<float>(texture->m_imageWidth) / static_cast<float>(texture->m_width) *
           environment->backgroundScaleU;
}

float ScaleV(const D3DTexture* texture, const SFieldEnv* environment)
{
    return static_cast<float>(texture->m_imageHeight) / static_cast<float>(texture->m_height) *
           environment->backgroundScaleV;
}

// u runs left to right, v top to bottom.
HRESULT DrawPanoramaQuad(D3DTexture* texture, const ScreenQuad& quad, D3DCOLOR colour, float u0, float u1, float v0,
                         float v1)
{
    const PanoramaVertex strip[4] = {{quad.left, quad.top, 0, 1, colour, u0, v0},
                                     {quad.right, quad.top, 0, 1, colour, u1, v0},
                                     {quad.left, quad.bottom, 0, 1, colour, u0, v1},
                                     {quad.right, quad.bottom, 0, 1, colour, u1, v1}};
    return D3DTexture::DrawPrimitive(texture, D3DPT_TRIANGLESTRIP, kPanoramaFvf, 2, strip, sizeof(PanoramaVertex));
}

bool Usable(const D3DTexture* texture, const SFieldEnv* environment)
{
    return texture != nullptr && environment != nullptr && texture->m_width > 0 && texture->m_height > 0 &&
           g_D3DApplication != nullptr && g_D3DApplication->m_device != nullptr;
}

// The point where the window point's pick ray meets the plane y = height.
D3DXVECTOR3 GroundPoint(float x, float y, float height)
{
    D3DXVECTOR3 origin, direction;
    GetPickRay(&origin, &direction, static_cast<int>(x), static_cast<int>(y), nullptr, nullptr, nullptr);
    // A negative result would lie behind the ray's origin, which is why the ground draw first
    // lowers the quad's top to the horizon.
    const float along = (height - origin.y) / direction.y;
    return origin + direction * along;
}

} // namespace

HRESULT DrawPanoramaBackground(D3DCOLOR colour, const RECT* rect, D3DTexture* texture, const SFieldEnv* environment)
{
    if (!Usable(texture, environment))
        return 0;
    const float su = ScaleU(texture, environment);
    // The yaw sets the left edge and the field of view the width. With su 1, a yaw of a quarter
    // turn and a view an eighth of a turn wide, u runs from 0.25 to 0.375.
    const float u0 = su * Yaw(ViewDirection()) / kFullTurn;
    const float u1 = u0 + su * environment->fieldOfView / kFullTurn;
    return DrawPanoramaQuad(texture, QuadOf(AreaOf(rect)), colour, u0, u1, 0.0f, 1.0f);
}

HRESULT DrawSkySphereBackground(D3DTexture* texture, const SFieldEnv* environment, const RECT* rect, D3DCOLOR colour)
{
    if (!Usable(texture, environment))
        return 0;
    const D3DXVECTOR3 direction = ViewDirection();
    const float length = D3DXVec3Length(&direction);
    // Maps the pitch to 0 to 1 down the picture: straight up gives 0, level 0.5 and straight down
    // 1.
    const float height = (std::asin(-direction.y / length) / kQuarterTurn + 1.0f) * 0.5f;
    const float spread = environment->fieldOfView / kFullTurn;
    const float su = ScaleU(texture, environment);
    const float sv = ScaleV(texture, environment);
    const float u = su * Yaw(direction) / kFullTurn;
    const float v = sv * height;
    const float halfV = sv * environment->aspect * spread;
    // Here the view direction is the middle of the window, not its left edge, and the window is
    // two spreads wide.
    return DrawPanoramaQuad(texture, QuadOf(AreaOf(rect)), colour, u - su * spread, u + su * spread, v - halfV, v + halfV);
}

HRESULT DrawGroundBackground(D3DCOLOR colour, const RECT* rect, D3DTexture* texture, const SFieldEnv* environment)
{
    if (!Usable(texture, environment))
        return 0;
    const D3DApplication& application = *g_D3DApplication;
    FogState fog;
    const bool fogged = fog.Capture();
    const D3DXMATRIX viewProjection = D3DXMATRIX(application.m_view) * D3DXMATRIX(application.m_projection);

    // The horizon: the ground point straight ahead, as far as fog lets it be
    // seen. It is projected in double precision, since with no fog it lies
    // at the float range's end.
    D3DXVECTOR3 ahead = ViewDirection();
    // Dropping the height before normalising keeps the distance horizontal, however steeply the
    // camera looks.
    ahead.y = 0.0f;
    D3DXVec3Normalize(&ahead, &ahead);
    const double distance = fogged ? fog.end : FLT_MAX;
    const double horizon[3] = {application.m_target.x + ahead.x * distance, environment->landscapeHeight,
                               application.m_target.z + ahead.z * distance};
    // Only y and w of the row vector times matrix product are needed; they start from the
    // translation row, as the point's own w is 1.
    double clipY = viewProjection._42, clipW = viewProjection._44;
    for (int i = 0; i < 3; ++i) {
        clipY += horizon[i] * viewProjection.m[i][1];
        clipW += horizon[i] * viewProjection.m[i][3];
    }
    const RECT area = AreaOf(rect);
    // Turns clip space, where y points up, into a row counted downwards: in an area from 0 to 480,
    // a y/w of 0.25 gives 0.75 * 240 = 180.
    const double row = area.top + (1.0 - clipY / clipW) * ((area.bottom - area.top) / 2);
    // A horizon at or below the bottom edge leaves no ground in view.
    if (row >= area.bottom)
        return 0;
    ScreenQuad quad = QuadOf(area);
    float top = static_cast<float>(area.top);
    // A horizon above the area leaves the quad at full height; otherwise only the strip beneath it
    // is drawn.
    if (row > area.top) {
        top = static_cast<float>(row);
        quad.top = top - 0.5f;
    }

    // The rays go through the unshifted corners, while the vertices use the half-pixel shifted
    // ones in the same order, so both arrays must stay in step.
    const float corners[4][2] = {{static_cast<float>(area.left), top},
                                 {static_cast<float>(area.right), top},
                                 {static_cast<float>(area.left), static_cast<float>(area.bottom)},
                                 {static_cast<float>(area.right), static_cast<float>(area.bottom)}};
    const float screen[4][2] = {{quad.left, quad.top}, {quad.right, quad.top}, {quad.left, quad.bottom},
                                {quad.right, quad.bottom}};
    GroundVertex strip[4];
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3 ground = GroundPoint(corners[i][0], corners[i][1], environment->landscapeHeight);
        D3DXVECTOR4 clip;
        D3DXVec3Transform(&clip, &ground, &viewProjection);
        // Supplying 1/w makes Direct3D interpolate the texture with perspective although the
        // vertices are already on screen. The background scales act as world units per texture
        // repeat: x = 250 at a scale of 100 gives u = 2.5.
        strip[i] = {screen[i][0],
                    screen[i][1],
                    clip.z / clip.w,
                    1.0f / clip.w,
                    colour,
                    fog.CalcFogAlpha(0, clip.w),
                    ground.x / environment->backgroundScaleU,
                    -ground.z / environment->backgroundScaleV};
    }
    return D3DTexture::DrawPrimitive(texture, D3DPT_TRIANGLESTRIP, kGroundFvf, 2, strip, sizeof(GroundVertex));
}
