/*
 * Draws the title's items in their animated poses, to the screen or into a texture. DrawTitleTo
 * prepares the device, paints the items layer by layer, then the hovered and the pressed item on
 * top; a hook is called before each of these steps and can suppress it by returning zero.
 * DrawTitleItem chooses a picture, works out the pose from the item's tracks and passes shadow,
 * picture and glow to DrawTexturedQuad. The helpers use the device unchecked, so DrawTitleTo tests
 * it first. They also share the blend state: whoever changes it must restore normal alpha
 * blending.
 */
#include "shell/title/TitleDraw.h"

#include <cmath>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/OverlayStates.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gui/GuiBalloon.h"
#include "platform/d3dx9/D3DX9Math.h"
#include "core/ScreenLayout.h"
#include "shell/ScreenPictureStates.h"
#include "core/ScriptServices.h"
#include "core/TitleFlags.h"
#include "shell/services/EffectServices.h"
#include "shell/title/TitleEase.h"
#include "shell/title/TitleHook.h"
#include "shell/title/TitleScreen.h"

bool g_TitleDrawn = false;

namespace {

constexpr int kTitleLayers = 16;
// The effects are drawn just before this layer's items, so they cover layers 0 to 7 and lie
// beneath 8 to 15.
constexpr int kEffectLayerBefore = 8;
constexpr int kEffectLayer = 2;
// These are both states and picture slots. Their order matters, because DrawTitleItem counts down
// from the wanted state to find a picture.
constexpr int kNormal = 0;
constexpr int kHover = 1;
constexpr int kPressed = 2;
// Bits of an item's param2.
constexpr uint32_t kStyleShadow = 1;
constexpr uint32_t kStyleHighlight = 2;
constexpr uint32_t kStyleDimmed = 4;
constexpr int kBalloonDelayMs = 500;
constexpr float kShade = 0.625f;
constexpr float kTurn = 6.2831855f;

// The field order and sizes must match kQuadFvf: a position already in screen space, then the
// colour, then one pair of texture coordinates.
struct QuadVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The animated state of one item: where, how large, how turned, what colour.
struct ItemPose {
    float offsetX = 0.0f, offsetY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float turns = 0.0f;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // red, green, blue, alpha
};

// The shadow colour is fixed by the first shadow drawn in the process.
struct ShadowColor {
    bool set = false;
    float rgba[4] = {};
} g_shadowColor;

IDirect3DDevice9* Device() { return g_D3DApplication != nullptr ? g_D3DApplication->m_device : nullptr; }

void SetBlend(DWORD source, DWORD destination)
{
    IDirect3DDevice9* device = Device();
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, destination);
}

// Values outside 0 to 1 are clamped, the rest rounded: 0.5 gives 128.
BYTE ColorByte(float component)
{
    if (component >= 1.0f)
        return 255;
    if (component <= 0.0f)
        return 0;
    return static_cast<BYTE>(component * 255.0f + 0.5f);
}

D3DCOLOR PackColor(const float rgba[4])
{
    return D3DCOLOR_ARGB(ColorByte(rgba[3]), ColorByte(rgba[0]), ColorByte(rgba[1]), ColorByte(rgba[2]));
}

// Normal and hover share track bit 1, pressed uses bit 2. Each kind assigns its part of the pose,
// so of two matching tracks of one kind the later wins.
ItemPose PoseOf(const TitleItem& item, int state)
{
    ItemPose pose;
    const int32_t stateBit = state == kPressed ? 2 : 1;
    for (const TitleItemTrack& track : item.tracks) {
        // A zero duration must be skipped, since it is the divisor below.
        if (track.duration == 0.0f || (track.flags & stateBit) == 0)
            continue;
        // Elapsed 1.5 with delay 0.5 and duration 2 gives 0.5. Before the delay is over it stays
        // 0, but there is no upper limit, so the easing function also receives values above 1.
        const double run = std::fmax(static_cast<double>(track.elapsed) - track.delay, 0.0) / track.duration;
        const double progress = track.reverse != 0 ? 1.0 - run : run;
        const TitleEaseFunction ease = TitleEaseAt(track.ease);
        const float* v = track.values;
        switch (track.kind) {
        case 1: {
            const float eased = static_cast<float>(ease(progress));
            // Offsets are in unscaled units; DrawTitleItem multiplies them by the screen scale.
            pose.offsetX = v[0] * eased;
            pose.offsetY = v[1] * eased;
            break;
        }
        case 2: {
            const float eased = static_cast<float>(ease(progress));
            // Eased from 1 towards the track's value: a value of 1.5 at half way gives 1.25. The
            // colours below work the same way.
            pose.scaleX = 1.0f + (v[0] - 1.0f) * eased;
            pose.scaleY = 1.0f + (v[1] - 1.0f) * eased;
            break;
        }
        case 3:
            // Rotation starts from one whole turn, which looks like none. A value of 0.5 at an
            // eased 0.5 gives 1.25 turns, a quarter turn on screen. A reversed track runs into
            // negative time here instead of back from 1.
            pose.turns = 1.0f + v[0] * static_cast<float>(ease(track.reverse != 0 ? -run : run));
            break;
        case 4: {
            const float eased = static_cast<float>(ease(progress));
            for (int k = 0; k < 4; ++k)
                pose.color[k] = 1.0f + (v[k] - 1.0f) * eased;
            break;
        }
        case 5:
            ease(progress);
            break;
        default:
            break;
        }
    }
    return pose;
}

void DrawShadow(const float dest[4], const float color[4], const ItemPose& pose, float angle)
{
    if (!g_shadowColor.set) {
        g_shadowColor = {true, {kShade * color[0], kShade * color[1], kShade * color[2], color[3]}};
    }
    // The shadow is 6 pixels wide at scale 1 and 9 at 1.5; at scales below one sixth it truncates
    // to nothing.
    const int width = static_cast<int>(g_ScreenScale * 6.0);
    if (width == 0)
        return;
    const float w = static_cast<float>(width);
    const D3DCOLOR shadow = PackColor(g_shadowColor.rgba);
    // This blend multiplies what is already on the screen by the shadow colour, so it darkens
    // instead of covering.
    SetBlend(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
    // Two strips form an L at the right and below. For 0, 0, 100, 50 and a width of 6 they are
    // 100, 6, 106, 50 and 6, 50, 106, 56; they do not overlap, so the corner is not darkened
    // twice.
    const float right[4] = {dest[2], dest[1] + w, dest[2] + w, dest[3]};
    const float bottom[4] = {dest[0] + w, dest[3], dest[2] + w, dest[3] + w};
    DrawTexturedQuad(nullptr, right, shadow, nullptr, pose.scaleX, pose.scaleY, angle);
    DrawTexturedQuad(nullptr, bottom, shadow, nullptr, pose.scaleX, pose.scaleY, angle);
    SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
}

void ShowBalloon(const TitleItem& item, const float dest[4], double hoverTime)
{
    // An existing balloon is kept, so hovering does not create a new one in each frame.
    if (item.flagIndex == -1 || g_TitleFlags.balloons.empty() || g_TitleBalloon != nullptr)
        return;
    // The hover time is in seconds; the balloon waits until half a second has passed.
    if (static_cast<int64_t>(hoverTime * 1000.0) < kBalloonDelayMs)
        return;
    const std::string text = g_TitleFlags.GetBalloon(item.flagIndex);
    // A text that begins with an asterisk shows no balloon.
    if (text.compare(0, 1, "*") == 0)
        return;
    g_TitleBalloon = CreateBalloon(static_cast<int32_t>((dest[0] + dest[2]) * 0.5f), static_cast<int32_t>(dest[1]),
                                   nullptr, text.c_str(), nullptr, nullptr);
}

void SetTitleStates()
{
    IDirect3DDevice9* device = Device();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_D3DApplication->SetTransform(D3DTS_WORLD, &identity);
    SetScreenPictureStates(device);
    SetOverlayStates(device);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    // Every pixel passes the alpha test, so nearly transparent ones are blended, not dropped.
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
}

void SetViewport(DWORD x, DWORD y, DWORD width, DWORD height)
{
    const D3DVIEWPORT9 viewport{x, y, width, height, 0.0f, 1.0f};
    g_D3DApplication->SetViewport(&viewport);
}

void DrawEffectLayer()
{
    EffectServices& effects = GetEffectServices();
    effects.BeginEffectDraw();
    // Effects are added to the picture behind them; the usual blend must be back before the next
    // items are drawn.
    Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    effects.DrawEffectLayer(kEffectLayer, -1, 1);
    Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    effects.EndEffectDraw();
}

bool HasPicture(const TitleItem& item, int slot) { return item.pictures[slot] != nullptr; }

} // namespace

HRESULT DrawTexturedQuad(const float* source, const float* dest, D3DCOLOR color, D3DTexture* texture, float scaleX,
                         float scaleY, float angle)
{
    float uv[4];
    D3DTexture::TexelsToUv(texture, source, uv);
    const float u0 = uv[0], v0 = uv[1], u1 = uv[2], v1 = uv[3];
    float x[4], y[4]; // top-left, top-right, bottom-left, bottom-right
    // An unposed quad keeps its exact corners, free of rounding from the sine and cosine.
    if (scaleX == 1.0f && scaleY == 1.0f && angle == 0.0f) {
        x[0] = x[2] = dest[0];
        x[1] = x[3] = dest[2];
        y[0] = y[1] = dest[1];
        y[2] = y[3] = dest[3];
    } else {
        // Scaling and turning are about the rectangle's centre, so the item stays in place. As y
        // grows downwards, a positive angle turns clockwise.
        const float centreX = (dest[0] + dest[2]) / 2.0f;
        const float centreY = (dest[1] + dest[3]) / 2.0f;
        const float halfWidth = (dest[2] - dest[0]) / 2.0f * scaleX;
        const float halfHeight = (dest[3] - dest[1]) / 2.0f * scaleY;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float dx[4] = {-halfWidth, halfWidth, -halfWidth, halfWidth};
        const float dy[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
        for (int k = 0; k < 4; ++k) {
            x[k] = centreX + dx[k] * c - dy[k] * s;
            y[k] = centreY + dx[k] * s + dy[k] * c;
        }
    }
    // Direct3D 9 puts pixel centres on whole coordinates, so the half-pixel shift lines texels up
    // with pixels. The corners run in a zigzag, as the two-triangle strip needs.
    const QuadVertex quad[4] = {
        {x[0] - 0.5f, y[0] - 0.5f, 0.0f, 1.0f, color, u0, v0},
        {x[1] - 0.5f, y[1] - 0.5f, 0.0f, 1.0f, color, u1, v0},
        {x[2] - 0.5f, y[2] - 0.5f, 0.0f, 1.0f, color, u0, v1},
        {x[3] - 0.5f, y[3] - 0.5f, 0.0f, 1.0f, color, u1, v1},
    };
    return D3DTexture::DrawPrimitive(texture, D3DPT_TRIANGLESTRIP, kQuadFvf, 2, quad, sizeof(QuadVertex));
}

HRESULT DrawTitleItem(TitleItem& item, int state, int strength, double hoverTime)
{
    // A state without a picture falls back to the next lower one, from pressed to hover to normal.
    // The pose below still follows the state asked for.
    int slot = state;
    while (slot >= 0 && !HasPicture(item, slot))
        --slot;
    if (slot < 0)
        return 0;
    ItemPose pose = PoseOf(item, state);
    const float angle = pose.turns != 0.0f ? pose.turns * kTurn : 0.0f;
    const float scale = static_cast<float>(g_ScreenScale);
    const float dest[4] = {static_cast<float>(item.rect.left) + pose.offsetX * scale,
                           static_cast<float>(item.rect.top) + pose.offsetY * scale,
                           static_cast<float>(item.rect.right) + pose.offsetX * scale,
                           static_cast<float>(item.rect.bottom) + pose.offsetY * scale};
    // The shadow goes first, so that the picture lies over it, and before the dimming, so that it
    // gets the undimmed colour.
    if ((item.param2 & kStyleShadow) != 0)
        DrawShadow(dest, pose.color, pose, angle);
    // Only the normal picture is dimmed: the colours are halved and the alpha is kept.
    if ((item.param2 & kStyleDimmed) != 0 && slot == kNormal)
        for (int k = 0; k < 3; ++k)
            pose.color[k] *= 0.5f;
    const RECT& from = item.sourceRects[slot];
    const float source[4] = {static_cast<float>(from.left), static_cast<float>(from.top),
                             static_cast<float>(from.right), static_cast<float>(from.bottom)};
    float extended[4] = {dest[0], dest[1], dest[2], dest[3]};
    // Only the picture is stretched by this half pixel; shadow, glow and balloon keep to dest.
    if (g_ScreenScale != 1.0) {
        extended[2] += 0.5f;
        extended[3] += 0.5f;
    }
    const HRESULT result =
        DrawTexturedQuad(source, extended, PackColor(pose.color), item.pictures[slot], pose.scaleX, pose.scaleY, angle);
    if ((item.param2 & kStyleHighlight) != 0 && slot != kNormal) {
        // The glow is a blue quad added over the picture, with strength 0 to 255 as its opacity.
        Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        const float glow[4] = {0.0f, 0.0f, kShade * pose.color[2], strength / 255.0f * pose.color[3]};
        DrawTexturedQuad(nullptr, dest, PackColor(glow), nullptr, pose.scaleX, pose.scaleY, angle);
        Device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    if (slot == kHover)
        ShowBalloon(item, dest, hoverTime);
    return result;
}

void DrawTitleTo(D3DTexture* target)
{
    TitleScreen* title = g_Title;
    IDirect3DDevice9* device = Device();
    if (title == nullptr || device == nullptr)
        return;
    SetTitleStates();
    // Direct3D 9 resets the viewport when the render target changes, so the viewports are set
    // after this.
    D3D_SetRenderTarget(g_D3DApplication, target);
    SetViewport(0, 0, g_D3DApplication->m_viewport.Width, g_D3DApplication->m_viewport.Height);
    // The clear must come while the viewport is still wide: it blackens the margins around the
    // title, which the narrower viewport set next would leave out.
    if (g_ScreenRect.left != 0 || g_ScreenRect.top != 0)
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    if (target != nullptr)
        SetViewport(0, 0, target->m_width, target->m_height);
    else
        SetViewport(g_ScreenRect.left, g_ScreenRect.top, g_ScreenRect.right - g_ScreenRect.left,
                    g_ScreenRect.bottom - g_ScreenRect.top);
    const auto argument = reinterpret_cast<intptr_t>(target);
    // A zero ends the whole draw, including the closing kTitleHookDrawn call.
    if (CallTitleHook(kTitleHookDraw, argument, 0.0) == 0)
        return;

    // Within a layer the items are drawn in list order, so later ones lie on top.
    for (int layer = 0; layer < kTitleLayers; ++layer) {
        if (layer == kEffectLayerBefore)
            DrawEffectLayer();
        for (size_t i = 0; i < title->items.size(); ++i) {
            TitleItem& item = *title->items[i];
            if (item.param1 != layer)
                continue;
            const auto index = static_cast<int32_t>(i);
            // These are drawn after all the layers instead, above every other item. An item
            // without the special picture stays in this pass with its normal one.
            if ((index == title->hoverItem && HasPicture(item, kHover)) ||
                (index == title->clickedItem && HasPicture(item, kPressed)))
                continue;
            if (CallTitleHook(kTitleHookDrawItem, index, 0.0) == 0)
                continue;
            DrawTitleItem(item, kNormal, 0, 0.0);
            CallTitleHook(kTitleHookDrawnItem, index, 0.0);
        }
    }
    // The hover and click indices may refer to no item; such an index gives null here.
    const auto itemAt = [&](int32_t index) -> TitleItem* {
        return index >= 0 && static_cast<size_t>(index) < title->items.size() ? title->items[index].get() : nullptr;
    };
    TitleItem* hovered = itemAt(title->hoverItem);
    if (hovered != nullptr && HasPicture(*hovered, kHover) &&
        CallTitleHook(kTitleHookDrawHover, title->hoverItem, 0.0) != 0) {
        // The glow pulses with the hover time: full at 0, gone after about 0.52 seconds and full
        // again after about 1.05.
        const int strength = static_cast<int>(std::fabs(std::cos(3.0 * title->hoverTime)) * 255.0);
        DrawTitleItem(*hovered, kHover, strength, title->hoverTime);
        CallTitleHook(kTitleHookDrawnHover, title->hoverItem, 0.0);
    }
    TitleItem* clicked = itemAt(title->clickedItem);
    if (clicked != nullptr && HasPicture(*clicked, kPressed) &&
        CallTitleHook(kTitleHookDrawPressed, title->clickedItem, 0.0) != 0) {
        // Pressed comes last and glows steadily. An item both hovered and pressed is drawn twice,
        // with this picture on top.
        DrawTitleItem(*clicked, kPressed, 255, 0.0);
        CallTitleHook(kTitleHookDrawnPressed, title->clickedItem, 0.0);
    }
    CallTitleHook(kTitleHookDrawn, argument, 0.0);
}

int DrawTitle()
{
    g_TitleDrawn = true;
    DrawTitleTo(nullptr);
    // DrawTitleTo may just have created the balloon, which then appears in the same frame.
    if (g_TitleBalloon != nullptr)
        g_TitleBalloon->Draw();
    return 1;
}

void CaptureTitle()
{
    if (g_Title == nullptr)
        return;
    // Drawn afresh without the balloon's own draw call, so the balloon does not become part of the
    // captured picture.
    DrawTitleTo(nullptr);
    GetScriptServices().CaptureLayer("title", nullptr, 0, 1.0f);
}
