/*
 * Runs a critical hit as a timed emitter that throws two volleys of short-lived particles at one
 * point. The constructor starts the charge-up; Update watches the clock and calls Fire at two
 * marks, and the firing count both selects the look of the volley and ends the effect. Fire asks
 * SlashAxis for one facing and gives it to the slash and the ring, so the two lie in the same
 * plane. The coloured spawners differ in sounds and colours alone.
 */
#include "effects/battle/CriticalHit.h"

#include <new>

#include "effects/ParticleParts.h"
#include "effects/Sound.h"
#include "effects/battle/SharedSpawns.h"
#include "engine/system/Random.h"
#include "render/EffectCamera.h"
#include "render/VertexMgr.h"

namespace {

constexpr double kFirstFiring = 0.01;
constexpr double kSecondFiring = 0.15;
constexpr float kEighthTurn = 0.7853982f;  // 45 degrees
constexpr float kRollJitter = 0.2617994f;  // 15 degrees
constexpr float kTiltJitter = 0.08726646f; // 5 degrees
constexpr TextureRect kSlashPart{0.6f, 0.1f, 0.9f, 0.4f};
constexpr TextureRect kFlashPart{0.5f, 0.5f, 1.0f, 1.0f};
constexpr TextureRect kWideFlashPart{0.0f, 0.5f, 0.5f, 1.0f};

// True when the mark lies in the span (time - step, time], so back-to-back updates hit it once.
// With a mark of 0.15 and a step of 0.02, time 0.16 passes because 0.14 is still below the mark;
// the next update starts at 0.16 and fails.
bool Crossed(double time, double step, double mark) { return time >= mark && time - step < mark; }

// The slash's facing: rolled, turned by the camera's yaw, then tilted about
// the camera's side by its pitch and the firing's own tilt.
D3DXVECTOR3 SlashAxis(bool first)
{
    float roll = 0.0f;
    if (first)
        roll = Random(2) == 1 ? kEighthTurn : -kEighthTurn;
    // The first slash leans 45 degrees to either side, give or take 15; the second has the jitter
    // alone and stays near level.
    roll += RandomFloatBetween(-1.0f, 1.0f) * kRollJitter;
    const float baseTilt = first ? -0.4363323f : -0.2617994f;
    const float tilt = g_EffectCamera->pitch + baseTilt + RandomFloatBetween(-1.0f, 1.0f) * kTiltJitter;
    D3DXMATRIX rolled, turned, tilted;
    D3DXMatrixRotationZ(&rolled, roll);
    D3DXMatrixRotationY(&turned, g_EffectCamera->yaw);
    D3DXVECTOR3 side;
    D3DXVec3Normalize(&side, &g_EffectCamera->side);
    D3DXMatrixRotationAxis(&tilted, &side, tilt);
    // D3DX transforms row vectors, so the leftmost matrix acts first. The tilt comes last because
    // its axis, the camera's side, is already in world space.
    const D3DXMATRIX rotation = rolled * turned * tilted;
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXVECTOR3 axis;
    D3DXVec3TransformNormal(&axis, &up, &rotation);
    return axis;
}

void AddFlash(const D3DXVECTOR3& position, double lifetime, int layer, D3DCOLOR color, const TextureRect& part,
              float size)
{
    CBillboard* flash = NewBillboard(position, 0.0f, 0.0f, 0.0f, color, lifetime, layer, part);
    if (AddBillboardWithTexture("recite_0", flash, false) == nullptr)
        return;
    // Set up once the add has succeeded; after a failed add the pointer is left alone.
    flash->m_depthTest = 0;
    flash->m_sizeTrack = GrowTo(size, size, SqrtEase);
    flash->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
}

void AddFacingQuad(const char* texture, const D3DXVECTOR3& position, const D3DXVECTOR3& axis, D3DCOLOR color,
                   const TextureRect& part, float size)
{
    CPrimitive* quad = NewFacingQuad(position, 0.0f, 0.0f, color, 0.5, 2, axis, part);
    if (AddBillboardWithTexture(texture, quad, false) == nullptr)
        return;
    quad->m_depthTest = 0;
    quad->m_sizeTrack = GrowTo(size, size, Sqrt2Ease);
    quad->m_alphaTrack = AlphaEnvelope(0.0f, 0.7f);
}

} // namespace

efEffect::CCriticalHit::CCriticalHit(const D3DXVECTOR3& position, float scale, D3DCOLOR slashColor,
                                     D3DCOLOR flashColor)
    : m_position(position), m_scale(scale), m_slashColor(slashColor), m_flashColor(flashColor)
{
    m_resources.Preload("recite_0");
    SpawnConcentrate(0.15, 0.005, position, scale * 40.0f, 0.2f, 0x786464C8, 0);
}

bool efEffect::CCriticalHit::Update(double step)
{
    // Two separate tests, not an else: a single long step, say 0.2 s from the start, crosses both
    // marks and fires twice.
    if (Crossed(m_time, step, kFirstFiring))
        Fire();
    if (Crossed(m_time, step, kSecondFiring))
        Fire();
    return m_firingCount < 2;
}

void efEffect::CCriticalHit::Fire()
{
    const bool first = m_firingCount == 0;
    const D3DXVECTOR3 axis = SlashAxis(first);
    // At scale 1 the slash measures 40.5 to 49.5 in the first firing and 48.6 to 59.4 in the
    // second. The flashes take m_scale directly and keep their size.
    const float base = first ? m_scale : m_scale * 1.2f;
    const float size = base * 45.0f * RandomFloatBetween(0.9f, 1.1f);
    AddFacingQuad("recite_0", m_position, axis, m_slashColor, kSlashPart, size);
    AddFacingQuad("circle_01", m_position, axis, m_slashColor, kWholeTexture, 0.87f * size);
    AddFlash(m_position, 0.4, 2, m_flashColor, kFlashPart, m_scale * 7.5f);
    AddFlash(m_position, 0.28, 2, m_flashColor, kWideFlashPart, m_scale * 12.0f);
    AddFlash(m_position, 0.4, 3, 0x3CFFFFFF, kFlashPart, m_scale * 12.0f);
    SpawnBallBurst(m_position, m_scale * 8.0f, 0xC86432, 24);
    ++m_firingCount;
}

efEffect::CCriticalHit* SpawnCriticalHitBlue(const D3DXVECTOR3& position)
{
    PlaySe("ef933", 100);
    return new (std::nothrow) efEffect::CCriticalHit(position, 1.0f, 0x7864B4DC, 0xA06464C8);
}

efEffect::CCriticalHit* SpawnCriticalHitRed(const D3DXVECTOR3& position)
{
    PlaySe("sb023", 100);
    PlaySe("sb024", 100);
    return new (std::nothrow) efEffect::CCriticalHit(position, 1.0f, 0x78C83232, 0xA0C83232);
}

efEffect::CCriticalHit* SpawnCriticalHitOrange(const D3DXVECTOR3& position)
{
    PlaySe("sb021", 100);
    PlaySe("sb023", 100);
    PlaySe("ef073", 100);
    return new (std::nothrow) efEffect::CCriticalHit(position, 1.0f, 0x78C85032, 0xA0C83232);
}
