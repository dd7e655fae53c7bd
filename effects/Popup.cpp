/*
 * Turns a number or one of two fixed words into billboards that rise and fade at a world position.
 * The constructor splits the value into digits and picks a row of the digit sheet. The first
 * Update emits every billboard through AddPopupBillboard and returns false, so the popup itself
 * ends at once while the billboards carry lifetimes of their own. Sizes, spacing and the height of
 * the hop grow with the camera distance beyond kFarCamera.
 */
#include "effects/Popup.h"

#include <cmath>
#include <new>

#include "render/EffectCamera.h"
#include "render/VertexMgr.h"

namespace {

constexpr int kPopupLayer = 5;
constexpr float kFarCamera = 80.0f; // beyond it popups grow with the distance
constexpr float kSheetSize = 512.0f;
constexpr float kPi = 3.1415927f;

int RowOfStyle(int style)
{
    switch (style) {
    case 3:
    case 5:
        return 0;
    case 4:
    case 7:
        return 1;
    case 6:
        return 3;
    default:
        return 2;
    }
}

// Up and back down within half a second of age.
float HopEase(double t) { return t < 0.5 ? static_cast<float>(std::fabs(std::sin(2.0 * kPi * t))) : 0.0f; }

// Horizontal, across the camera's horizontal view, towards the screen's right.
D3DXVECTOR3 ScreenRight()
{
    const D3DXVECTOR3& forward = g_EffectCamera->forward;
    // A quarter turn of the view's x and z: looking along +z gives +x. Leaving y at 0 keeps a row
    // of digits level however the camera is pitched.
    D3DXVECTOR3 right(forward.z, 0.0f, -forward.x);
    D3DXVec3Normalize(&right, &right);
    return right;
}

// May return null, so callers test the result before they set its tracks.
CBillboard* AddPopupBillboard(const char* texture, const D3DXVECTOR3& position, float halfWidth, float halfHeight,
                              const TextureRect& rect, double lifetime)
{
    SPrimitiveDesc description;
    description.InitBillboard(position, halfWidth, halfHeight, 0.0f, 0xFFFFFFFF, rect);
    CBillboard* billboard =
        AddBillboardWithTexture(texture, new (std::nothrow) CBillboard(description, lifetime, kPopupLayer), false);
    if (billboard != nullptr)
        billboard->m_depthTest = 0;
    return billboard;
}

} // namespace

namespace efEffect {

CPopup::CPopup(const D3DXVECTOR3& position, int32_t value, int style)
    : m_position(position), m_value(value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value)),
      m_style(style), m_row(RowOfStyle(style))
{
    for (int& digit : m_digits)
        digit = -1;
    // Runs at least once, so 0 still yields a digit. 305 is stored as 5, 0, 3; the largest
    // magnitude, 2147483648, fills all ten places.
    do {
        m_digits[m_digitCount++] = static_cast<int>(m_value % 10);
        m_value /= 10;
    } while (m_value != 0 && m_digitCount < kMaxDigits);
    m_value = 0;
}

bool CPopup::Update(double)
{
    const float distance = g_EffectCamera->distance;
    // At a distance of 160 k is 2; at 80 or nearer it is 1.
    const float k = distance > kFarCamera ? distance / kFarCamera : 1.0f;
    if (m_style <= 1)
        EmitWord(k);
    else
        EmitDigits(k);
    return false;
}

void CPopup::EmitWord(float k)
{
    const float distance = g_EffectCamera->distance;
    const float size = distance > kFarCamera ? distance / kFarCamera * 2.25f : 3.0f;
    CBillboard* word = AddPopupBillboard(m_style == 0 ? "miss" : "lvup", m_position, size, size,
                                         {0.0f, 0.0f, 1.0f, 1.0f}, 1.0);
    if (word == nullptr)
        return;
    word->m_positionTrack = {InterpolateVector3Rate, HopEase, {0.0f, 1.5f * k, 0.0f}, {}};
    word->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.0f}, {0.8f}};
}

void CPopup::EmitDigits(float k)
{
    const D3DXVECTOR3 right = ScreenRight();
    for (; m_nextDigit < m_digitCount; ++m_nextDigit) {
        const int digit = m_digits[m_nextDigit];
        // Centres the row on the position, with the least significant digit furthest right: three
        // digits at k = 1 get 0.85, 0 and -0.85.
        const float offset = (m_digitCount - 1) * 0.425f * k - m_nextDigit * 0.85f * k;
        // Cells lie 20 by 28 texels apart and 16 by 24 of each is shown. Digit 3 in row 2 covers
        // 244 to 260 across and 300 to 324 down.
        const float left = static_cast<float>(digit * 20 + 184);
        const float top = static_cast<float>(m_row * 28 + 244);
        const TextureRect rect{left / kSheetSize, top / kSheetSize, (left + 16) / kSheetSize, (top + 24) / kSheetSize};
        CBillboard* billboard =
            AddPopupBillboard("B_gui_mg01", m_position + right * offset, 0.6f * k, 0.9f * k, rect, 0.7);
        // A digit that could not be made leaves a gap; the others keep their places.
        if (billboard == nullptr)
            continue;
        billboard->m_positionTrack = {InterpolateVector3Rate, SqrtEase, {0.0f, 1.5f * k, 0.0f}, {}};
        billboard->m_alphaTrack = {InterpolateScalarEnvelope, LinearEase, {0.0f}, {0.75f}};
    }
}

} // namespace efEffect

efEffect::CPopup* SpawnMissPopup(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CPopup(position, 0, 0);
}

efEffect::CPopup* SpawnLevelUpPopup(const D3DXVECTOR3& position)
{
    return new (std::nothrow) efEffect::CPopup(position, 0, 1);
}

efEffect::CPopup* SpawnNumberPopup(const D3DXVECTOR3& position, int32_t value, int style)
{
    return new (std::nothrow) efEffect::CPopup(position, value, style);
}
