/*
 * Draws message text into one render-target texture and shows it through three planes cut from
 * that texture. DrawMaskedText writes its text twice, in grey into the upper half and in its own
 * colour into the lower half; on screen the first darkens the picture and the second is added to
 * it. Texture, planes and fonts live in g_text, filled by CreateTextPlanes and emptied by
 * ReleaseTextPlanes, and masked text drawn while there is no texture is ignored. The planes'
 * update callbacks take the fade from MessageFadeAmount.
 */
#include "script/story/TextPlanes.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DFont.h"
#include "engine/gfx/D3DPlane.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Clock.h"
#include "script/story/MessageGeometry.h"
#include "script/story/MessageWindowState.h"
#include "core/Settings.h"

namespace {

// Under D3DBLEND_INVSRCCOLOR a mask of 0xc0 keeps 1 - 192/255, about a quarter, of the picture
// below; where shadow and mask overlap, about 6 percent is left.
constexpr D3DCOLOR kMaskColor = 0xffc0c0c0;
constexpr int kFontCellTexture = 256;
constexpr int kFadeTop = 32; // the back plane fades in over its top pixels
// Buffer size for both formatted drawing functions; vsnprintf cuts longer text to 2047 bytes and
// the terminator.
constexpr size_t kShadowTextSize = 2048;

struct TextPlanes {
    D3DTexture* texture = nullptr;
    D3DPlane* planes[3] = {}; // shadow, mask, word
    D3DFont* font = nullptr;
    // Stays null until PlaneSink draws its first ruby character.
    D3DFont* rubyFont = nullptr;
    D3DPlane* back = nullptr;
    int top = 0;         // T: the planes' top in the window
    // With a screen height of 600 and T = 400 this is 200: the texture is 400 rows high and the
    // letters start at row 200.
    int halfHeight = 0;  // ScreenHeight - T: where the letter half starts
};

TextPlanes g_text;

// The planes' fade: letters drift up-left and the shadow down-right.
bool FadeTextPlane(D3DPlane* plane, double, DWORD_PTR index)
{
    const double c = MessageFadeAmount();
    // The fade works through the colour, as the planes' blend factors ignore alpha. At c = 0.5 the
    // grey is 255 - 127 = 128, and the multiplication copies that byte into red, green and blue.
    const DWORD g = static_cast<DWORD>(255 - static_cast<int>(c * 255));
    plane->m_color = 0xff000000 | g * 0x010101;
    // Index 0 is the shadow. At c = 1 its pivot is -4 and that of the mask and the letters is 4,
    // so the two drift apart by up to 4 pixels each on both axes.
    const float drift = static_cast<float>(4 * c) * (index == 0 ? -1.0f : 1.0f);
    plane->m_pivotX = drift;
    plane->m_pivotY = drift;
    plane->m_flags |= D3DPlane::kPositionDirty | D3DPlane::kColorDirty;
    return true;
}

bool FadeBackPlane(D3DPlane*, double, DWORD_PTR)
{
    UpdateMessageWindowColor();
    return true;
}

// Draws into the text texture; the back buffer is the target again after
// the outermost one, so a whole page switches targets once.
int g_targetDepth = 0;
// The outcome of the outermost switch, shared by the targets nested in it.
bool g_targetSet = false;

// A scoped switch of the render target that can be nested. The instance that raises the depth from
// 0 does the switching; inner ones read its outcome from g_targetSet, so after a failed switch
// they report false instead of trying again.
class TextTarget {
public:
    TextTarget()
    {
        if (g_targetDepth++ > 0)
            return;
        IDirect3DDevice9* device = D3D_CurrentDevice();
        g_targetSet = device != nullptr && SUCCEEDED(D3D_SetRenderTarget(g_D3DApplication, g_text.texture));
        if (!g_targetSet)
            return;
        // Glyphs are blended over the black by their alpha. The destructor puts back the render
        // target but not these states.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    ~TextTarget()
    {
        // The depth drops even when the switch failed, so the count stays paired with the
        // constructors.
        if (--g_targetDepth == 0 && g_targetSet) {
            D3D_SetRenderTarget(g_D3DApplication, nullptr);
            g_targetSet = false;
        }
    }
    explicit operator bool() const { return g_targetSet; }
    TextTarget(const TextTarget&) = delete;
    TextTarget& operator=(const TextTarget&) = delete;
};

void DrawFontText(D3DFont* font, int x, int y, D3DCOLOR color, const char* text)
{
    font->m_defaultColor = color;
    font->Draw(x, y, text, nullptr, TRUE);
}

class PlaneSink final : public GlyphSink {
public:
    void DrawLine(int x, int y, D3DCOLOR color, const char* text) override
    {
        // Passed through "%s", so that a percent sign in the story text is printed and not read as
        // a format.
        DrawMaskedText(x, y, g_text.font, color, "%s", text);
    }
    void DrawRuby(int x, int y, D3DCOLOR color, const char* character) override
    {
        if (g_text.rubyFont == nullptr) {
            // Two fifths of the line cell: a cell of 30 gives a height of 12, which GothicFont
            // leaves unsmoothed. The font is then kept until ReleaseTextPlanes, whatever happens
            // to the cell size.
            const LOGFONTA font = GothicFont(2 * g_MessageGeometry.lineCell / 5);
            if (FAILED(D3D_CreateFont(&g_text.rubyFont, &font, kFontCellTexture, 0)))
                return;
        }
        DrawMaskedText(x, y, g_text.rubyFont, color, "%s", character);
    }
    void ClearText() override { ResetTextPlanes(); }
};

// Takes the pointer by reference and nulls it, so a second release does nothing.
void ReleasePlane(D3DPlane*& plane)
{
    if (plane != nullptr)
        plane->Release();
    plane = nullptr;
}

} // namespace

LOGFONTA GothicFont(int height)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = height >= 14 ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
    std::strcpy(font.lfFaceName, "ＭＳ ゴシック");
    return font;
}

double MessageFadeAmount()
{
    // The fade time is the time left in either direction. With a quarter of it left, a window that
    // is appearing gives 0.25 and one that is vanishing gives 0.75; at zero they end at 0 and 1.
    const double p = g_MessageFadeTime / kMessageFadeSeconds;
    return g_MessageShown != 0 ? p : 1.0 - p;
}

bool TextPlanesExist() { return g_text.texture != nullptr; }

bool CreateTextPlanes()
{
    if (g_text.texture != nullptr)
        return true;
    const MessageGeometry& g = g_MessageGeometry;
    g_text.top = g.planeTop;
    g_text.halfHeight = g_ScreenHeight - g.planeTop;
    const UINT width = static_cast<UINT>(std::max<LONG>(1, g.area.right - g.area.left));
    // The size is held at 1 or more, since a texture cannot have an empty side.
    const UINT height = static_cast<UINT>(std::max(1, 2 * g_text.halfHeight));
    // Asks for a 16-bit target first, then leaves the format open. The missing alpha channel does
    // not matter, because the planes blend by colour alone.
    if (FAILED(D3D_CreateTexture(&g_text.texture, width, height, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5,
                                 D3DPOOL_DEFAULT)) &&
        FAILED(D3D_CreateTexture(&g_text.texture, width, height, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN,
                                 D3DPOOL_DEFAULT))) {
        // TextPlanesExist and the drawing functions take a non-null texture as the sign that the
        // planes are there.
        g_text.texture = nullptr;
        return false;
    }
    const LONG half = g_text.halfHeight;
    const RECT upper{0, 0, static_cast<LONG>(width), half};
    const RECT lower{0, half, static_cast<LONG>(width), 2 * half};
    const RECT* sources[3] = {&upper, &upper, &lower};
    const char* names[3] = {"MSG SHADOW", "MSG MASK", "MSG WORD"};
    // A tenth larger than the layout's height, in whole pixels: 20 becomes 22 and 24 becomes 26.
    const LOGFONTA font = GothicFont(g.fontHeight * 22 / 20);
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
        ok = SUCCEEDED(D3D_CreateTexturePlane(g_text.texture, &g_text.planes[i], sources[i], 0, D3DPOOL_MANAGED));
        if (!ok)
            break;
        D3DPlane* plane = g_text.planes[i];
        plane->SetName(names[i]);
        const float offset = i == 0 ? 2.0f : 0.0f;
        plane->m_x = static_cast<float>(g.area.left) + offset;
        plane->m_y = static_cast<float>(g.planeTop) + offset;
        // Black changes nothing in either mode: the letters add zero, and the mask multiplies the
        // picture by one. That is why clearing the texture to black makes the text vanish.
        plane->m_sourceBlend = i == 2 ? D3DBLEND_ONE : D3DBLEND_ZERO;
        plane->m_destBlend = i == 2 ? D3DBLEND_ONE : D3DBLEND_INVSRCCOLOR;
        plane->m_update = FadeTextPlane;
        // Comes back as the index argument of FadeTextPlane, which tells the shadow from the
        // others by it.
        plane->m_userData = static_cast<DWORD_PTR>(i);
        plane->m_flags |= D3DPlane::kPositionDirty;
    }
    ok = ok && SUCCEEDED(D3D_CreateFont(&g_text.font, &font, kFontCellTexture, 0));
    if (!ok) {
        // Copes with a half-built set, since it tests each pointer. It also drops the back plane
        // if that was already made.
        ReleaseTextPlanes();
        return false;
    }
    // A new render target has undefined contents until it is cleared.
    ResetTextPlanes();
    return true;
}

void ReleaseTextPlanes()
{
    for (D3DPlane*& plane : g_text.planes)
        ReleasePlane(plane);
    ReleasePlane(g_text.back);
    // The texture is in D3DPOOL_DEFAULT, and Direct3D 9 requires such resources to be released
    // before the device is reset.
    if (g_text.texture != nullptr)
        g_text.texture->Release();
    if (g_text.font != nullptr)
        g_text.font->Release();
    if (g_text.rubyFont != nullptr)
        g_text.rubyFont->Release();
    // Nulls every pointer at once, so that a repeated release is harmless and CreateTextPlanes can
    // build everything anew.
    g_text = TextPlanes{};
}

void ResetTextPlanes()
{
    if (g_text.texture == nullptr)
        return;
    // The target lives for this statement only, so the back buffer returns right after the clear
    // unless a TextPlaneBatch is open.
    if (TextTarget target; target)
        D3D_CurrentDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
}

void DrawMaskedText(int x, int y, D3DFont* font, D3DCOLOR color, const char* format, ...)
{
    if (g_text.texture == nullptr || font == nullptr)
        return;
    char text[kShadowTextSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    TextTarget target;
    if (!target)
        return;
    // From window to texture rows: with T = 400 and a half height of 200, y = 430 lands on row 30
    // for the mask and row 230 for the letters.
    const int top = y - g_text.top;
    DrawFontText(font, x, top, kMaskColor, text);
    DrawFontText(font, x, top + g_text.halfHeight, color, text);
}

void DrawShadowText(int x, int y, D3DFont* font, D3DCOLOR color, int offset, int alpha, const char* format, ...)
{
    if (font == nullptr)
        return;
    char text[kShadowTextSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // Clamped before the shift, because a value such as 300 would lose its top bit and come out as
    // 0x2c.
    const DWORD a = static_cast<DWORD>(std::clamp(alpha, 0, 255)) << 24;
    // The offset pushes shadow and text in opposite directions: at 4 the shadow lies 6 pixels
    // down-right of the given point and the text 4 pixels up-left of it, while at 0 the shadow is
    // just 2 pixels away.
    DrawFontText(font, x + offset + 2, y + offset + 2, a | 0x101010, text);
    DrawFontText(font, x - offset, y - offset, a | (color & 0x00ffffff), text);
}

GlyphSink& TextPlaneSink()
{
    static PlaneSink sink;
    return sink;
}

// Wraps TextTarget, so that the header can hold a pointer to it without knowing the type.
struct TextPlaneBatch::Target : TextTarget {};

// Without a texture there is nothing to switch to, and the batch does nothing.
TextPlaneBatch::TextPlaneBatch() : m_target(g_text.texture != nullptr ? new Target : nullptr) {}

TextPlaneBatch::~TextPlaneBatch() { delete m_target; }

bool CreateMessageBackPlane()
{
    if (g_text.back != nullptr)
        return true;
    const MessageGeometry& g = g_MessageGeometry;
    const float left = static_cast<float>(g.area.left);
    const float right = static_cast<float>(g.area.right);
    const float top = static_cast<float>(g.planeTop);
    const float bottom = static_cast<float>(g.area.bottom);
    PlaneVertex strip[6];
    // Three rows of two vertices. With the planes' top at 400 they lie at 368, 400 and the area's
    // bottom, so the colour rises from clear to full over the first 32 pixels.
    const float ys[3] = {top - kFadeTop, top, bottom};
    for (int row = 0; row < 3; ++row) {
        strip[2 * row].x = left;
        strip[2 * row + 1].x = right;
        strip[2 * row].y = strip[2 * row + 1].y = ys[row];
    }
    if (FAILED(D3D_CreateVertexPlane(D3DPT_TRIANGLESTRIP, strip, 6, &g_text.back, 0, D3DPOOL_MANAGED))) {
        g_text.back = nullptr;
        return false;
    }
    g_text.back->SetName("MSG BACK");
    g_text.back->m_update = FadeBackPlane;
    g_text.back->m_userData = 5;
    UpdateMessageWindowColor();
    return true;
}

void UpdateMessageWindowColor()
{
    D3DPlane* back = g_text.back;
    if (back == nullptr)
        return;
    const double c = MessageFadeAmount();
    // Scales the alpha of WndColor by the fade: alpha 128 at c = 0.5 gives 128 * 128 / 255 = 64.
    const DWORD alpha = (g_WndColor >> 24) * static_cast<DWORD>(255 - static_cast<int>(c * 255)) / 255;
    const D3DCOLOR color = (alpha << 24) | (g_WndColor & 0x00ffffff);
    // The vertices are rewritten only when the colour changed, so a call on every frame costs
    // little.
    if (back->m_color == color)
        return;
    back->m_color = color;
    // The top two vertices lose their alpha but keep the red, green and blue, so the gradient
    // changes in opacity and not in hue.
    for (size_t i = 0; i < back->m_vertices.size(); ++i)
        back->m_vertices[i].color = i < 2 ? (color & 0x00ffffff) : color;
    // Each vertex keeps its own colour (the top two are clear): a full
    // rewrite without the plane-wide colour.
    back->m_flags &= ~(D3DPlane::kColorDirty | D3DPlane::kAlphaDirty);
    back->Transform(true);
}

void RefreshMessagePlanes()
{
    for (D3DPlane* plane : g_text.planes)
        if (plane != nullptr)
            plane->Update(0.0);
    UpdateMessageWindowColor();
}

void DrawMessageBack()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || g_text.back == nullptr)
        return;
    D3D_SetTexture(g_D3DApplication, 0, nullptr);
    // With no texture bound, argument 2 of stage 0 is by default the vertex colour, which is what
    // gives the back its tint.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    g_text.back->Draw();
    // Back to texture times colour, which the text planes need for their fade grey to have an
    // effect.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void DrawMessagePlanes()
{
    IDirect3DDevice9* device = D3D_CurrentDevice();
    if (device == nullptr || g_text.texture == nullptr)
        return;
    // Point sampling keeps resting text sharp; during a fade the planes drift by fractions of a
    // pixel, which linear filtering smooths.
    const DWORD filter = g_MessageFadeTime > 0.0f ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    // The array order is the drawing order: the letters come last, or the shadow and mask would
    // darken them. No null test is needed, as a texture left by CreateTextPlanes comes with all
    // three planes.
    for (D3DPlane* plane : g_text.planes)
        plane->Draw();
}

void DrawNextPageMark()
{
    const MessageGeometry& g = g_MessageGeometry;
    const double t = GetClockSeconds() * 1000.0;
    // The absolute sine gives one bounce about every 1046 ms (333 times pi), at most 4 pixels deep
    // before scaling.
    const double bob = std::fabs(std::sin(t / 333.0)) * 4 * g.scale;
    const int x = static_cast<int>(g.indicatorX) - g.lineCell - g.area.left;
    const int y = static_cast<int>(g.indicatorY - g.lineCell + bob);
    // The mark moves: its cell (and the bob below it) is wiped in both halves first.
    const int top = static_cast<int>(g.indicatorY) - g.lineCell - g_text.top;
    // Covers the lowest point of the bounce with a margin: a cell of 30 at scale 1 wipes 30 + 4 +
    // 2 = 36 rows.
    const int bottom = top + g.lineCell + static_cast<int>(4 * g.scale) + 2;
    const D3DRECT cells[2] = {{x, top, x + g.lineCell + 1, bottom},
                              {x, top + g_text.halfHeight, x + g.lineCell + 1, bottom + g_text.halfHeight}};
    if (TextTarget target; target)
        D3D_CurrentDevice()->Clear(2, cells, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0);
    // Written into the text texture, so the mark gets the same shadow and fade as the letters and
    // stays until the next wipe or reset.
    DrawMaskedText(x, y, g_text.font, 0xffffffff, "%s", "▼");
}
