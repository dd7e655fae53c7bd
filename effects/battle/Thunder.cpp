/*
 * Scatters lightning strikes over a square patch of ground until its cells are used up. Update
 * turns elapsed time into a number of strikes, NextStrikeOffset picks and marks a cell, and Strike
 * draws there. The offset must be drawn first, since Strike reads the parity of the count it has
 * just raised. Scale changes bolt width, ring and ball, while the grid and the bolt height stay
 * fixed.
 */
#include "effects/battle/Thunder.h"

#include <cmath>
#include <initializer_list>
#include <new>

#include "effects/Lightning.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "effects/ThunderBall.h"
#include "engine/system/Random.h"
#include "render/EffectTextures.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kStrikePeriod = 0.01;
constexpr int kCentreCell = 3;
constexpr float kCellSize = 6.0f;
constexpr int kMaxDraws = 10000;
// Half the grid's width, 6 * 6 / 2, so fallback spots stay within its bounds.
constexpr float kFallbackRadius = 18.0f;
constexpr float kBoltHeight = 40.0f;
// The count starts at 1, so 35 marked cells bring it to 36, the whole grid, and only then is this
// exceeded.
constexpr int kLastStrike = 35;

efEffect::CThunder* SpawnThunder(const D3DXVECTOR3& position, std::initializer_list<const char*> sounds, float scale,
                                 bool blue)
{
    for (const char* sound : sounds)
        PlaySe(sound, 100);
    return new (std::nothrow) efEffect::CThunder(position, scale, blue);
}

} // namespace

efEffect::CThunder::CThunder(const D3DXVECTOR3& centre, float scale, bool blue)
    : m_centre(centre), m_scale(scale), m_blue(blue ? 1 : 0)
{
    m_cells[kCentreCell][kCentreCell] = 1;
}

D3DXVECTOR3 efEffect::CThunder::NextStrikeOffset()
{
    // Draws are repeated until they hit a free cell; the cap keeps the loop finite.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const int32_t row = RandomIntSigned(kCells);
        const int32_t column = RandomIntSigned(kCells);
        if (m_cells[row][column] != 0)
            continue;
        m_cells[row][column] = 1;
        ++m_strikeCount;
        // Gives the middle of the cell: row 0 lies at -15, row 3 at 3 and row 5 at 15.
        return D3DXVECTOR3((row - kCentreCell + 0.5f) * kCellSize, 0.0f, (column - kCentreCell + 0.5f) * kCellSize);
    }
    // The root spreads the spots evenly over the disc: 0.25 gives radius 9, which encloses a
    // quarter of the area. The count is not raised here.
    return RandomDirectionXZ() * (std::sqrt(RandomUnitFloat()) * kFallbackRadius);
}

void efEffect::CThunder::Strike(const D3DXVECTOR3& at)
{
    for (int j = 0; j < 3; ++j) {
        const float width = (j == 0 ? 1.2f : 0.6f) * m_scale;
        CLightningVolt* bolt = SpawnLightningStrike(1.0, at, kBoltHeight, width, true, false);
        if (bolt == nullptr)
            continue;
        bolt->m_taperEnds = 1;
        if (!m_blue)
            LoadEffectTexture(&bolt->m_texture, "thunder_04", 0);
    }
    // The first strike finds a count of 2 and draws no ring; the second finds 3 and does.
    if (m_strikeCount % 2 != 0)
        SpawnGrowingRingSqrt(at, "circle_11", 0.7, m_scale * 13.0f, m_blue ? 0x806464C8 : 0x80C86432);
    SpawnThunderBall(1.0, at, m_scale * 5.0f, 0.7f, true, m_blue != 0);
}

bool efEffect::CThunder::Update(double step)
{
    const int strikes = EmittedInStep(m_time, step, kStrikePeriod);
    for (int i = 0; i < strikes; ++i) {
        Strike(m_centre + NextStrikeOffset());
        if (m_strikeCount > kLastStrike)
            return false;
    }
    return true;
}

bool SpawnGrowingRingSqrt(const D3DXVECTOR3& position, const char* textureName, double lifetime, float finalSize,
                          D3DCOLOR color)
{
    CBillboard* ring = new (std::nothrow) CBillboard(BillboardDesc(position, 0.0f, 0.0f, 0.0f, color), lifetime, 2);
    if (ring == nullptr)
        return false;
    ring->m_depthTest = 0;
    // After a failed add the ring is not touched again, so its tracks are set only below.
    if (AddBillboardWithTexture(textureName, ring, false) == nullptr)
        return false;
    ring->m_sizeTrack = GrowTo(finalSize, finalSize, SqrtEase);
    ring->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
    return true;
}

efEffect::CThunder* SpawnThunderS(const D3DXVECTOR3& position)
{
    return SpawnThunder(position, {"ef153", "ef931"}, 0.65f, true);
}

efEffect::CThunder* SpawnThunderM(const D3DXVECTOR3& position)
{
    return SpawnThunder(position, {"ef153", "ef931", "ef930"}, 1.0f, true);
}

efEffect::CThunder* SpawnThunderL(const D3DXVECTOR3& position)
{
    return SpawnThunder(position, {"ef153", "ef931", "ef930", "ef803"}, 1.35f, true);
}

efEffect::CThunder* SpawnThunderOrange(const D3DXVECTOR3& position)
{
    return SpawnThunder(position, {"ef153", "ef931", "ef930", "ef803"}, 1.35f, false);
}
