/*
 * Draws the battle panels for HP, spirit and fullness from a single picture and lets their numbers
 * glide. Update moves each shown value toward its target at a fixed rate and advances the clock
 * behind the warning pulse; Draw only reads that state. The maxima are used as they are, without
 * gliding. LoadPicture has to succeed first, as Draw does nothing without a picture. All pieces
 * pass through one painter, which turns layout pixels into screen positions for the sink.
 */
#include "dungeon/hud/BattleHud.h"

#include <algorithm>
#include <cmath>

#include "core/ScreenLayout.h"
#include "dungeon/hud/OverlaySink.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DTexture.h"
#include "gamedata/BtStatus.h"
#include "gamedata/Int32Range.h"

namespace {

constexpr double kHpRate = 400.0;
constexpr double kFullnessRate = 100.0;
constexpr double kSpiritRate = 10.0;
// Edges of the HP panel: numbers longer than three digits stay within it.
constexpr float kHpPanelLeft = 8.0f;
constexpr float kHpPanelRight = 152.0f;
// Pips the spirit panel has room for: five columns of two.
constexpr int kMaxPips = 10;

// Lands exactly on the target instead of swinging around it: from 100 to 90 in steps of 4 gives
// 96, 92, 90. A NaN is replaced at once, because adding steps to it would leave it NaN for good.
void Approach(double* shown, double target, double step)
{
    if (std::isnan(*shown) || std::isnan(target) || std::fabs(target - *shown) <= step)
        *shown = target;
    else
        *shown += target > *shown ? step : -step;
}

// Puts panel pieces through the sink in layout pixels.
class PanelPainter {
public:
    PanelPainter(OverlaySink& sink, D3DTexture* picture) : m_sink(sink), m_picture(picture) {}

    void Piece(float sl, float st, float sr, float sb, float dl, float dt, float dr, float db,
               D3DCOLOR color = 0xFFFFFFFF)
    {
        // Only the destination is scaled and shifted; the source stays in picture pixels. With
        // scale 2 and the screen's left edge at 100, dl = 8 lands at 116.
        const double scale = g_ScreenScale;
        const float left = static_cast<float>(g_ScreenRect.left);
        const float top = static_cast<float>(g_ScreenRect.top);
        const float dest[4] = {left + static_cast<float>(dl * scale), top + static_cast<float>(dt * scale),
                               left + static_cast<float>(dr * scale), top + static_cast<float>(db * scale)};
        const float source[4] = {sl, st, sr, sb};
        m_sink.Quad(m_picture, dest, source, color);
    }

    // Glyph of digit d (24 x 36 in the picture) into a box.
    void Digit(int d, float left, float top, float width, float height, D3DCOLOR color = 0xFFFFFFFF)
    {
        const float glyphLeft = static_cast<float>(152 + 28 * d);
        Piece(glyphLeft, 0.0f, glyphLeft + 24.0f, 36.0f, left, top, left + width, top + height, color);
    }

    // value right-aligned: the ones' box at onesLeft, each higher place
    // `pitch` further left, at least one digit, at most `places`.
    void Number(int value, int places, float onesLeft, float pitch, float top, float width, float height,
                D3DCOLOR color = 0xFFFFFFFF)
    {
        // The loop runs at least once so that 0 shows a digit. Surplus higher digits are dropped,
        // 1234 in three places showing 234, so callers limit the value with DisplayNumber first;
        // it must not be negative.
        int place = 0;
        do {
            Digit(value % 10, onesLeft - pitch * static_cast<float>(place), top, width, height, color);
            value /= 10;
            ++place;
        } while (value > 0 && place < places);
    }

private:
    OverlaySink& m_sink;
    D3DTexture* m_picture;
};

int DigitCount(int value)
{
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// The integer part of a shown value, 0 .. the largest number of `places` digits.
int DisplayNumber(double value, int places)
{
    // Three places give 999. More than nine places would overflow the int.
    int limit = 9;
    for (int i = 1; i < places; ++i)
        limit = limit * 10 + 9;
    return std::clamp(TruncateToInt32(value), 0, limit);
}

void DrawHp(PanelPainter& paint, const BattleHud& hud)
{
    const double shownHp = hud.shown[kStatHp];
    const double maxHp = hud.maxValues[kStatHp];
    paint.Piece(4, 0, 148, 40, 8, 2, 152, 42);
    paint.Piece(7, 91, 93, 97, 52, 27, 138, 33);
    // A maximum of 0 (before the first refresh) draws an empty gauge.
    const double ratio = maxHp > 0.0 && !std::isnan(shownHp) ? std::clamp(shownHp / maxHp, 0.0, 1.0) : 0.0;
    // Source and destination are cut by the same amount, so the bar is shortened, not squeezed: 50
    // of 200 HP gives 21 of 84 pixels.
    const float fill = static_cast<float>(84.0 * ratio);
    paint.Piece(8, 104, 8 + fill, 108, 53, 28, 53 + fill, 32);

    // HP: ones at 84, each higher place 14 to the left, as far as the panel goes.
    constexpr float kOnesLeft = 84.0f;
    // (84 - 8) / 14 is 5 whole steps, so six digits fit, the leftmost box starting at 14.
    constexpr int kHpPlaces = static_cast<int>((kOnesLeft - kHpPanelLeft) / 14.0f) + 1;
    paint.Number(DisplayNumber(shownHp, kHpPlaces), kHpPlaces, kOnesLeft, 14.0f, 2.0f, 16.0f, 24.0f);
    paint.Piece(100, 88, 112, 108, 98, 6, 110, 26);

    // Maximum: left-aligned after the slash in 10 x 15 digits, as many as
    // reach the panel's right edge.
    constexpr int kMaxPlaces = static_cast<int>((kHpPanelRight - 110.0f - 10.0f) / 8.0f) + 1;
    const int maximum = DisplayNumber(maxHp, kMaxPlaces);
    // Number aligns right, so the ones' box is moved by the digit count to keep the first digit at
    // 110: three digits put it at 126. Five digits end exactly at 152.
    const int count = DigitCount(maximum);
    paint.Number(maximum, count, 110.0f + 8.0f * static_cast<float>(count - 1), 8.0f, 11.0f, 10.0f, 15.0f);
}

void DrawSpirit(PanelPainter& paint, const BattleHud& hud)
{
    paint.Piece(4, 44, 148, 84, 160, 2, 304, 42);
    const int pips = std::clamp(TruncateToInt32(hud.maxValues[kStatSpirit]), 0, kMaxPips);
    // A NaN would fail both comparisons below and give a pip of undefined height, so it counts as
    // 0.
    const double spirit = std::isnan(hud.shown[kStatSpirit]) ? 0.0 : hud.shown[kStatSpirit];
    for (int i = pips - 1; i >= 0; --i) {
        const float left = 208.0f + 18.0f * static_cast<float>(i / 2);
        const float top = (i % 2 == 1) ? 2.0f : 19.0f;
        if (spirit >= i + 1) {
            paint.Piece(116, 136, 132, 152, left, top, left + 16, top + 16);
        } else if (spirit <= i) {
            paint.Piece(116, 116, 132, 132, left, top, left + 16, top + 16);
        } else {
            // The part filled grows from the bottom. A spirit of 2.25 shows pips 0 and 1 full, and
            // pip 2 with 12 empty rows above 4 full ones.
            const float full = static_cast<float>(16.0 * (spirit - std::floor(spirit)));
            paint.Piece(116, 116, 132, 132 - full, left, top, left + 16, top + 16 - full);
            paint.Piece(116, 152 - full, 132, 152, left, top + 16 - full, left + 16, top + 16);
        }
    }
}

void DrawFullness(PanelPainter& paint, OverlaySink& sink, const BattleHud& hud)
{
    const int fullness = DisplayNumber(hud.shown[kStatFullness], 3);
    const int times = hud.warning != 0 ? 2 : 1;
    sink.SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    for (int pass = 0; pass < times; ++pass) {
        D3DCOLOR color = 0xFFFFFFFF;
        if (pass == 1) {
            sink.SetBlend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
            // The second pass lays a brighter copy over the first, its alpha following the sine of
            // time: a pulse of 0.5 gives alpha 127. An infinite or NaN time must not reach the
            // integer cast.
            const double pulse = std::isfinite(hud.time) ? std::fabs(std::sin(hud.time)) : 0.0;
            color = (static_cast<D3DCOLOR>(pulse * 255.0) << 24) | 0x00FFFFFF;
        }
        paint.Piece(4, 132, 64, 156, 664, 8, 724, 32, color);
        paint.Number(fullness, 3, 758.0f, 20.0f, 0.0f, 24.0f, 36.0f, color);
        paint.Piece(116, 88, 132, 112, 780, 8, 796, 32, color);
    }
    // Needed on both paths, since the blend was changed even without a warning.
    sink.RestoreBlend();
}

} // namespace

BattleHud::~BattleHud()
{
    if (picture != nullptr)
        picture->Release();
}

bool BattleHud::LoadPicture()
{
    if (picture != nullptr)
        picture->Release();
    // Cleared before loading, so that the released pointer is not left behind if the load fails.
    picture = nullptr;
    const char* path = MakeDataPath(kAssetPicture, "battle\\B_gui_mg01");
    return SUCCEEDED(D3D_LoadTexture(path, &picture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0)) &&
           picture != nullptr;
}

void BattleHud::Update(double dt)
{
    if (dt == 0.0)
        return;
    time += dt;
    // A negative dt turns the clock back, yet the values still move toward their targets.
    const double step = std::fabs(dt);
    Approach(&shown[kStatHp], targets[kStatHp], kHpRate * step);
    Approach(&shown[kStatFullness], targets[kStatFullness], kFullnessRate * step);
    Approach(&shown[kStatSpirit], targets[kStatSpirit], kSpiritRate * step);
}

void BattleHud::Draw()
{
    Draw(GetDeviceOverlaySink());
}

void BattleHud::Draw(OverlaySink& sink)
{
    if (picture == nullptr)
        return;
    PanelPainter paint(sink, picture);
    DrawHp(paint, *this);
    DrawSpirit(paint, *this);
    DrawFullness(paint, sink, *this);
}
