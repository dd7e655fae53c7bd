/*
 * Draws the battle panel into a sink that records each piece, then recognises digits, pips and the
 * gauge by their source and destination rectangles. The panel holds a target and a shown value for
 * each status: Update moves shown towards the target, and Draw paints what is shown. Most drawing
 * tests set both through the fixture's Show, so they need no Update. The numbers in the checks are
 * texel and panel positions, so moving an icon or a panel means changing them here too.
 */
#include "dungeon/hud/BattleHud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/gfx/D3DTexture.h"
#include "gamedata/BtStatus.h"
#include "tests/dungeon/hud/RecordingOverlaySink.h"

namespace {

using Piece = RecordingOverlaySink::Piece;

// A digit glyph's source rectangle: 24 x 36 at 152 + 28 d.
int DigitOf(const Piece& piece)
{
    // A left edge of 236 gives 84 / 28 = 3. An edge between two glyphs, or another row of the
    // picture, gives -1, which lets callers use this as a filter.
    const float left = piece.source[0] - 152.0f;
    if (piece.source[1] != 0.0f || piece.source[3] != 36.0f || left < 0 || std::fmod(left, 28.0f) != 0.0f)
        return -1;
    return static_cast<int>(left / 28.0f);
}

// The digits drawn into boxes with that top and height, left to right, with
// their left edges.
std::vector<std::pair<float, int>> DigitsAt(const std::vector<Piece>& pieces, float top, float height)
{
    // The height tells the numbers apart: 24 for HP, 15 for its maximum, 36 for fullness. Sorting
    // by left edge makes the result independent of the order of drawing, and digits drawn twice
    // stay in it twice.
    std::vector<std::pair<float, int>> out;
    for (const Piece& piece : pieces) {
        if (DigitOf(piece) >= 0 && piece.dest[1] == top && piece.dest[3] - piece.dest[1] == height)
            out.emplace_back(piece.dest[0], DigitOf(piece));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> DigitValues(const std::vector<std::pair<float, int>>& digits)
{
    std::vector<int> out;
    for (const auto& digit : digits)
        out.push_back(digit.second);
    return out;
}

// Pieces whose source lies in the pip icons (116..132 wide).
std::vector<Piece> PipPieces(const std::vector<Piece>& pieces)
{
    std::vector<Piece> out;
    for (const Piece& piece : pieces) {
        // Tested as a range because a half pip takes only part of an icon: the empty one lies at
        // 116 to 132, the full one at 136 to 152.
        if (piece.source[0] == 116.0f && piece.source[2] == 132.0f && piece.source[1] >= 116.0f &&
            piece.source[3] <= 152.0f)
            out.push_back(piece);
    }
    return out;
}

// Holds a panel with a picture and a layout scope. The layout is declared before the panel, so it
// exists first and goes last.
class BattleHudTest : public testing::Test {
protected:
    // A picture of no device texture: the panel only needs its size for
    // the sink, which records texel rectangles.
    BattleHudTest() { hud.picture = new D3DTexture(); }

    // The panel after a refresh of both halves: shown = targets.
    void Show(double hp, double maxHp, double spirit, double maxSpirit, double fullness)
    {
        // Sets neither warning nor time, so a test that wants the pulse sets those itself.
        hud.maxValues[kStatHp] = maxHp;
        hud.maxValues[kStatSpirit] = maxSpirit;
        hud.targets[kStatHp] = hud.shown[kStatHp] = hp;
        hud.targets[kStatSpirit] = hud.shown[kStatSpirit] = spirit;
        hud.targets[kStatFullness] = hud.shown[kStatFullness] = fullness;
    }

    std::vector<Piece> Draw()
    {
        RecordingOverlaySink sink;
        hud.Draw(sink);
        EXPECT_EQ(sink.restores, 1) << "the blend states are put back";
        return sink.pieces;
    }

    LayoutScope layout;
    BattleHud hud;
};

TEST_F(BattleHudTest, ShownValuesRunTowardsTheirTargetsAtTheirRates)
{
    struct Case {
        StatusValue value;
        double from, to, seconds; // the run takes `seconds`
    };
    // The times follow from 400 HP, 100 fullness and 10 spirit a second. From 999, a step of 0.125
    // s takes 50 HP: 19 steps leave 49, and the twentieth must stop at 0 instead of running on to
    // -1.
    const Case cases[] = {
        {kStatHp, 999, 0, 2.5},    {kStatHp, 0, 1050, 2.625}, {kStatFullness, 100, 0, 1.0},
        {kStatSpirit, 0, 10, 1.0}, {kStatSpirit, 3.5, 1, 0.25},
    };
    for (const Case& c : cases) {
        BattleHud panel;
        panel.shown[c.value] = c.from;
        panel.targets[c.value] = c.to;
        constexpr double kStep = 0.125; // exact in binary, so the runs end on a step
        const int steps = static_cast<int>(std::lround(c.seconds / kStep));
        // Runs all steps but the last, so the checks catch a run that ends too early as well as
        // one that ends too late.
        for (int i = 0; i + 1 < steps; ++i)
            panel.Update(kStep);
        EXPECT_NE(panel.shown[c.value], c.to) << c.value << " from " << c.from << ": not before " << c.seconds << " s";
        panel.Update(kStep);
        EXPECT_EQ(panel.shown[c.value], c.to) << c.value << " from " << c.from;
        EXPECT_DOUBLE_EQ(panel.time, steps * kStep);
    }
    BattleHud still;
    still.targets[kStatHp] = 50;
    still.Update(0.0);
    EXPECT_EQ(still.shown[kStatHp], 0.0) << "a zero step changes nothing";
    EXPECT_EQ(still.time, 0.0);
}

TEST_F(BattleHudTest, HpNumbersKeepEveryDigitWithinThePanel)
{
    struct Case {
        double hp, maxHp;
        std::vector<int> hpDigits;
        std::vector<float> hpLefts;
        std::vector<int> maxDigits;
    };
    // HP is right-aligned, its last digit at 84 and each one before it 14 to the left, so six
    // digits start at 84 - 5 * 14 = 14. Larger values stop at 999999, and at 99999 for the
    // maximum; negative and NaN values show a single 0.
    const Case cases[] = {
        {0, 5, {0}, {84}, {5}},
        {7, 40, {7}, {84}, {4, 0}},
        {999, 999, {9, 9, 9}, {56, 70, 84}, {9, 9, 9}},
        {1050, 1050, {1, 0, 5, 0}, {42, 56, 70, 84}, {1, 0, 5, 0}},
        {123456, 99999, {1, 2, 3, 4, 5, 6}, {14, 28, 42, 56, 70, 84}, {9, 9, 9, 9, 9}},
        {5e9, 5e9, {9, 9, 9, 9, 9, 9}, {14, 28, 42, 56, 70, 84}, {9, 9, 9, 9, 9}},
        {-3, NAN, {0}, {84}, {0}},
    };
    for (const Case& c : cases) {
        Show(c.hp, c.maxHp, 0, 0, 0);
        const std::vector<Piece> pieces = Draw();
        const auto hp = DigitsAt(pieces, 2, 24);
        EXPECT_EQ(DigitValues(hp), c.hpDigits) << c.hp;
        // Bounded by both lists, so a wrong number of digits is reported above and not read past
        // the end here.
        for (size_t i = 0; i < hp.size() && i < c.hpLefts.size(); ++i)
            EXPECT_EQ(hp[i].first, c.hpLefts[i]) << c.hp << " digit " << i;
        const auto maximum = DigitsAt(pieces, 11, 15);
        EXPECT_EQ(DigitValues(maximum), c.maxDigits) << c.maxHp;
        for (size_t k = 0; k < maximum.size(); ++k) {
            EXPECT_EQ(maximum[k].first, 110 + 8 * k) << c.maxHp;
            // The maximum is left-aligned, and its fifth digit starts at 110 + 4 * 8 = 142 and
            // ends exactly at 152.
            EXPECT_LE(maximum[k].first + 10, 152) << "inside the HP panel";
        }
    }
}

TEST_F(BattleHudTest, GaugeFillsByTheShareOfMaximumHpAndStaysEmptyWithoutOne)
{
    struct Case {
        double hp, maxHp;
        float fill;
    };
    // A full gauge is 84 wide, so half the HP gives 42, and HP above the maximum stays at 84. A
    // maximum of zero or less, or a NaN, gives no fill.
    const Case cases[] = {{50, 100, 42}, {100, 100, 84}, {150, 100, 84}, {10, 0, 0}, {10, -5, 0}, {NAN, 100, 0}};
    for (const Case& c : cases) {
        Show(c.hp, c.maxHp, 0, 0, 0);
        const std::vector<Piece> pieces = Draw();
        ASSERT_GE(pieces.size(), 3u);
        const Piece& gauge = pieces[2];
        EXPECT_EQ(gauge.source[1], 104) << "the gauge fill is the third piece";
        EXPECT_FLOAT_EQ(gauge.source[2] - gauge.source[0], c.fill) << c.hp << " of " << c.maxHp;
        // Source and destination shrink together, so the bar is cut off at its right end and not
        // squeezed.
        EXPECT_FLOAT_EQ(gauge.dest[2] - gauge.dest[0], c.fill) << c.hp << " of " << c.maxHp;
        EXPECT_EQ(gauge.dest[0], 53);
    }
}

TEST_F(BattleHudTest, SpiritPipsFillFromTheBottomInTwoRows)
{
    // Of ten pips, 0 to 2 are full, 3 is half full, and 4 to 9 are empty.
    Show(1, 1, 3.5, 10, 0);
    const std::vector<Piece> pips = PipPieces(Draw());
    ASSERT_EQ(pips.size(), 11u) << "ten pips, the half one in two parts";
    // Drawn from the last pip to the first.
    int index = 9;
    for (size_t n = 0; n < pips.size(); ++n, --index) {
        const Piece& pip = pips[n];
        // Two pips share a column, the even one below the odd one: pip 3 is in column 1, at 208 +
        // 18 = 226, in the upper row.
        const float left = 208.0f + 18.0f * static_cast<float>(index / 2);
        const float top = index % 2 == 1 ? 2.0f : 19.0f;
        EXPECT_EQ(pip.dest[0], left) << "pip " << index;
        if (index == 3) {
            // Upper half from the empty icon, lower half from the full one.
            EXPECT_EQ(pip.source[1], 116);
            EXPECT_EQ(pip.source[3], 124);
            EXPECT_EQ(pip.dest[1], top);
            EXPECT_EQ(pip.dest[3], top + 8);
            // The half pip takes two entries for one index, so n moves on once more here. The size
            // check above keeps this within the list.
            const Piece& lower = pips[++n];
            EXPECT_EQ(lower.source[1], 144);
            EXPECT_EQ(lower.source[3], 152);
            EXPECT_EQ(lower.dest[1], top + 8);
            EXPECT_EQ(lower.dest[3], top + 16);
            continue;
        }
        EXPECT_EQ(pip.dest[1], top) << "pip " << index << (index % 2 == 0 ? " lower row" : " upper row");
        EXPECT_EQ(pip.source[1], index <= 2 ? 136 : 116) << "pip " << index << (index <= 2 ? " full" : " empty");
    }

    Show(1, 1, 3, 1e9, 0);
    EXPECT_EQ(PipPieces(Draw()).size(), 10u) << "no more pips than the panel holds";
}

TEST_F(BattleHudTest, FullnessPulsesWithTheWarningAndTheBlendIsRestored)
{
    Show(1, 1, 0, 0, 87);
    std::vector<Piece> pieces = Draw();
    auto fullness = DigitsAt(pieces, 0, 36);
    EXPECT_EQ(DigitValues(fullness), (std::vector<int>{8, 7}));
    EXPECT_EQ(fullness.back().first, 758);
    EXPECT_EQ(fullness.front().first, 738);
    // From 664 rightwards lies the fullness part, which uses plain alpha blending while there is
    // no warning.
    for (const Piece& piece : pieces) {
        if (piece.dest[0] >= 664) {
            EXPECT_EQ(piece.blendSource, static_cast<DWORD>(D3DBLEND_SRCALPHA));
        }
    }

    hud.warning = 1;
    // The sine of 4.0 is negative, about -0.757, so that time fails if the sign is not dropped:
    // the alpha must be 0.757 * 255, cut to 192.
    for (double time : {0.5, 2.0, 4.0}) {
        hud.time = time;
        pieces = Draw();
        fullness = DigitsAt(pieces, 0, 36);
        // Two digits in each of two passes: the usual one, and the pulse laid over it.
        ASSERT_EQ(fullness.size(), 4u) << "drawn twice";
        const auto pulse = std::find_if(pieces.begin(), pieces.end(), [](const Piece& piece) {
            return piece.blendSource == static_cast<DWORD>(D3DBLEND_ONE);
        });
        // The search can come back empty, so this must hold before pulse is read.
        ASSERT_NE(pulse, pieces.end());
        EXPECT_EQ(pulse->blendDest, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(pulse->color >> 24, static_cast<D3DCOLOR>(std::fabs(std::sin(time)) * 255.0)) << time;
        EXPECT_EQ(pulse->color & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(pieces.back().dest[0], 780) << "the percent sign ends each pass";
    }
}

TEST_F(BattleHudTest, NothingIsDrawnWithoutAPicture)
{
    hud.picture->Release();
    // The pointer is cleared along with the reference, since the panel takes a null picture as the
    // sign to draw nothing. The fixture's Draw is not used because it expects one restore of the
    // blend states.
    hud.picture = nullptr;
    RecordingOverlaySink sink;
    hud.Draw(sink);
    EXPECT_TRUE(sink.pieces.empty());
}

} // namespace
