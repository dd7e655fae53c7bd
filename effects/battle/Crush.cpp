/*
 * Shows a block being squashed, broken and faded, on a timeline counted from the impact.
 * SpawnCrush builds the effect and then attaches the model, which has to happen before the first
 * Update, since an effect without a model ends there. Update keeps the animation clock and the end
 * of life, while Draw poses the model, throws the debris and sets m_broken, the flag that lets
 * Update start the clock. A null m_model means finished to both.
 */
#include "effects/battle/Crush.h"

#include <algorithm>
#include <new>

#include "effects/HitSpark.h"
#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "engine/gfx/D3DObject.h"
#include "engine/system/Random.h"
#include "render/EffectModel.h"
#include "render/EffectTextures.h"
#include "render/StateGuards.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kBreakDelay = 0.8;  // after the impact
constexpr double kOpaqueSpell = 1.8; // after the impact
// With the impact at 0.15 s the block breaks at 0.95 s, starts to fade at 1.95 s and is gone at
// 2.45 s.
constexpr double kEndDelay = 2.3;    // after the impact: the ring's 1.5 s and the break's 0.8 s
constexpr int kImpactDebris = 24;
constexpr int kBreakDebris = 12;
constexpr float kBandTurn = 0.15707964f;

// Three bands round the blow, wider and taller towards the first.
void SpawnBands(const D3DXVECTOR3& position, const D3DXVECTOR3& size)
{
    const float reach = 9.0f * size.x;
    for (int i = 0; i < 3; ++i) {
        const float angle = RandomFloatUpTo(kTwoPi);
        // For a size.x of 2 the reach is 18 and the heights are 18, 14.4 and 10.8; the scale track
        // below uses half of each.
        const float height = (5 - i) / 5.0f * reach;
        SPrimitiveDesc description;
        description.InitModel(position, D3DXVECTOR3(0.0f, 0.0f, 0.0f), angle, 0x64C85032, {0.0f, 0.0f, 4.0f, 1.0f});
        description.model.firstColor = WithAlpha(description.model.firstColor, 0);
        auto* band = new (std::nothrow) CEffectModel(description, 1.5, 2);
        if (band == nullptr)
            continue;
        if (!band->m_model.CreateCylinder(12, 1, i / 15.0f + 1.3f, 1.0f)) {
            delete band;
            continue;
        }
        LoadEffectTexture(&band->m_texture, "effect09", 0);
        band->m_scaleTrack = MoveTo(D3DXVECTOR3(reach / 3, 0.5f * height, reach / 3), Sqrt2Ease);
        // The track's target is an absolute angle, so the random start is added in; the band turns
        // 9 degrees over its life.
        band->m_angleTrack = {InterpolateScalarTo, LinearEase, {angle + kBandTurn}, {}};
        band->m_alphaTrack = AlphaEnvelope(0.2f, 0.6f, Pow2Ease);
    }
}

} // namespace

efEffect::CCrush::CCrush(const D3DXVECTOR3& position, const D3DXVECTOR3& size, bool playSounds)
    : CEffect(0, 1, 1, 0.0, kRegisterMode), m_position(position), m_size(size), m_playSounds(playSounds)
{
    SpawnFlatGrowingRing("circle_18", 1.5, position + D3DXVECTOR3(0.0f, 1.0f, 0.0f), 5.0f * size.x, 0xF0C86432, 2,
                         1);
    SpawnBands(position, size);
    if (playSounds) {
        PlaySe("ef073", 100);
        PlaySe("ef060", 100);
    }
}

efEffect::CCrush::~CCrush() { ReleaseTheModel(); }

void efEffect::CCrush::ReleaseTheModel()
{
    ReleaseModel(m_model);
    // Clearing the pointer is what makes Update return false and Draw skip the model.
    m_model = nullptr;
}

bool efEffect::CCrush::Update(double step)
{
    if (m_time >= m_impactTime + kEndDelay)
        ReleaseTheModel();
    // Draw sets m_broken, so the clock stands at 0 until the break has been drawn.
    if (m_model != nullptr && m_broken)
        m_clock += step;
    return m_model != nullptr;
}

bool efEffect::CCrush::Draw()
{
    if (m_time >= m_impactTime + kEndDelay)
        ReleaseTheModel();
    if (m_model == nullptr)
        return true;
    // Runs from 0 to 1 up to the impact and then holds. Halfway, at 0.075 s, the block is 1.1
    // times as wide and 0.6 times as high; from the impact on, 1.2 and 0.2. m_impactTime is a
    // divisor and must not be 0.
    const float squash = static_cast<float>(std::min(m_time / m_impactTime, 1.0));
    const float widen = 1.0f + 0.2f * squash;
    m_model->position[0] = m_position.x;
    m_model->position[1] = m_position.y;
    m_model->position[2] = m_position.z;
    m_model->scale[0] = m_size.x * widen;
    m_model->scale[1] = m_size.y * (1.0f - 0.8f * squash);
    m_model->scale[2] = m_size.z * widen;
    m_model->flags |= D3DObject::kTransformChanged;

    // Draw comes back here frame after frame, so the two flags keep the debris and the break to
    // one time each.
    if (!m_debrisThrown && m_time >= m_impactTime) {
        ThrowDebris(kImpactDebris);
        m_debrisThrown = true;
    }
    if (!m_broken && m_time >= m_impactTime + kBreakDelay) {
        SpawnFlatGrowingRing("circle_11", 0.7, m_position + D3DXVECTOR3(0.0f, 1.0f, 0.0f), 8.0f * m_size.x,
                             0xC8C86432, 2, 1);
        ThrowDebris(kBreakDebris);
        if (m_playSounds) {
            PlaySe("ef060", 100);
            PlaySe("ef061", 100);
        }
        m_broken = true;
    }
    // Hands over the gap between the effect's clock and the model's own time, clamped so that the
    // animation never runs backwards.
    m_model->Update(std::max(m_clock - m_model->time, 0.0));

    const double fadeTime = m_time - m_impactTime - kOpaqueSpell;
    if (fadeTime <= 0.0) {
        m_model->Render(-1);
        return true;
    }
    // The factor 2 empties the alpha in 0.5 s, exactly the time between kOpaqueSpell and
    // kEndDelay; change them together. At 0.25 s into the fade the alpha is 127.
    const int alpha = static_cast<int>(std::clamp((1.0 - 2.0 * fadeTime) * 255.0, 0.0, 255.0));
    m_model->SetAlpha(alpha);
    // The guards are named locals so that they live past the Render call. Alpha test is off so
    // faint pixels are not cut, and depth writes are off so the fading block does not hide what is
    // drawn behind it later.
    RenderStateGuard blend(D3DRS_ALPHABLENDENABLE, TRUE);
    RenderStateGuard source(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    RenderStateGuard destination(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    RenderStateGuard alphaTest(D3DRS_ALPHATESTENABLE, FALSE);
    RenderStateGuard depthWrite(D3DRS_ZWRITEENABLE, FALSE);
    m_model->Render(-1);
    return true;
}

void efEffect::CCrush::ThrowDebris(int count)
{
    // Takes back the one unit by which SpawnCrush lowered the block, so debris scatters around the
    // position its caller gave.
    const D3DXVECTOR3 centre = m_position + D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        const D3DXVECTOR3 offset(RandomFloatBetween(-0.5f, 0.5f) * m_size.x, RandomFloatBetween(-0.5f, 0.5f) * m_size.y,
                                 RandomFloatBetween(-0.5f, 0.5f) * m_size.z);
        const float size = RandomFloatBetween(0.15f, 0.5f) * m_size.x;
        const D3DCOLOR color = WithAlpha(0xC86432, RandomBetween(140, 255));
        const double lifetime = RandomDouble(0.8, 1.2);
        const D3DXVECTOR3 velocity = RandomDirectionXZ() * (1.6f * m_size.x);
        CBillboard* debris = AddBillboardWithTexture(
            "ball_02", NewBillboard(centre + offset, size, size, 0.0f, color, lifetime, 2), false);
        if (debris == nullptr)
            continue;
        debris->m_positionTrack = {InterpolateVector3Rate, LinearEase, {velocity.x, velocity.y, velocity.z}, {}};
        debris->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
    }
}

efEffect::CCrush* SpawnCrush(const D3DXVECTOR3& position)
{
    auto* crush = new (std::nothrow)
        efEffect::CCrush(position - D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(2.0f, 4.0f, 2.0f), true);
    // The checks run left to right, so the controller is read from a loaded model. If loading
    // fails the effect is still returned and ends in its first Update, with the ring, bands and
    // sounds already started.
    if (crush != nullptr && LoadModelByName(&crush->m_model, "crush_break", nullptr, D3DXMESH_MANAGED) &&
        crush->m_model->controller != nullptr)
        crush->m_model->SetAnimation(0, 0.0);
    return crush;
}
