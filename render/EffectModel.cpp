/*
 * Animates a model from a fixed starting description and draws it. Each update evaluates the
 * tracks against m_initial at m_time, so values are recomputed from the start and do not
 * accumulate. Colours are updated before alpha, and both compare with the packed m_firstColor and
 * m_lastColor to avoid setting unchanged values on the model. Draw builds its matrices from the
 * current values.
 */
#include "render/EffectModel.h"

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "render/Colors.h"
#include "render/EffectCamera.h"
#include "render/Geometry.h"
#include "render/StateGuards.h"

namespace {

const D3DXVECTOR3 kUp(0.0f, 1.0f, 0.0f);

D3DXMATRIX TurnUpOnto(const D3DXVECTOR3& direction)
{
    D3DXVECTOR3 axis;
    float angle = 0.0f;
    RotationBetween(&axis, &angle, &kUp, &direction);
    D3DXMATRIX rotation;
    return *D3DXMatrixRotationAxis(&rotation, &axis, angle);
}

} // namespace

// The current values begin as copies of the description, so a Draw before the first Update already
// has a position, scale and colours.
CEffectModel::CEffectModel(const SPrimitiveDesc& description, double lifetime, int32_t layer)
    : CEffect(layer, 1, 1, 0.0, kRegisterMode),
      m_initial(description),
      m_lifetime(lifetime),
      m_position(description.model.position),
      m_scale(description.model.scale),
      m_angle(description.model.angle),
      m_firstColor(description.model.firstColor),
      m_lastColor(description.model.lastColor),
      m_textureRect(description.model.texture)
{
    m_model.m_color = m_firstColor;
}

CEffectModel::~CEffectModel()
{
    if (m_texture != nullptr)
        m_texture->Release();
}

bool CEffectModel::Update(double)
{
    // Past the lifetime no track is evaluated: without a callback the effect ends, and with one it
    // goes on for as long as the callback returns true, being asked again on each update.
    if (m_time >= m_lifetime)
        return m_endCallback != nullptr && m_endCallback(this);
    const SPrimitiveDesc::ModelWords& initial = m_initial.model;
    m_positionTrack.Evaluate(&m_position.x, &initial.position.x, m_time, m_lifetime);
    m_scaleTrack.Evaluate(&m_scale.x, &initial.scale.x, m_time, m_lifetime);
    m_angleTrack.Evaluate(&m_angle, &initial.angle, m_time, m_lifetime);
    m_textureTrack.Evaluate(&m_textureRect.u0, &initial.texture.u0, m_time, m_lifetime);
    UpdateColors();
    UpdateAlpha();
    return true;
}

void CEffectModel::UpdateColors()
{
    if (m_firstColorTrack.Skipped() && m_lastColorTrack.Skipped())
        return;
    // Even if one track is skipped, both ends are unpacked, because a gradient needs the pair.
    float firstStart[4];
    float lastStart[4];
    UnpackColor(m_initial.model.firstColor, firstStart);
    UnpackColor(m_initial.model.lastColor, lastStart);
    D3DXCOLOR first(firstStart[0], firstStart[1], firstStart[2], firstStart[3]);
    D3DXCOLOR last(lastStart[0], lastStart[1], lastStart[2], lastStart[3]);
    // D3DXCOLOR holds red, green, blue, alpha in the order the tracks use.
    m_firstColorTrack.Evaluate(&first.r, firstStart, m_time, m_lifetime);
    m_lastColorTrack.Evaluate(&last.r, lastStart, m_time, m_lifetime);
    const D3DCOLOR firstPacked = ColorToARGB(first);
    const D3DCOLOR lastPacked = ColorToARGB(last);
    // Comparing packed words ignores changes too small to alter a byte. When UpdateAlpha has
    // stored a different alpha, the comparison fails, the colours are set again and UpdateAlpha
    // then reapplies its own.
    if (firstPacked == m_firstColor && lastPacked == m_lastColor)
        return;
    m_firstColor = firstPacked;
    m_lastColor = lastPacked;
    if (firstPacked == lastPacked)
        m_model.SetColor(firstPacked);
    else
        m_model.SetColorGradient(first, last, m_colorEase);
}

void CEffectModel::UpdateAlpha()
{
    if (m_alphaTrack.Skipped())
        return;
    // The track yields a factor starting at 1, applied to the description's alpha and not the
    // current one: 0.5 on alpha 200 gives 100 however often it runs.
    const float start = 1.0f;
    float x = start;
    m_alphaTrack.Evaluate(&x, &start, m_time, m_lifetime);
    const auto scaled = [x](D3DCOLOR color) {
        const float alpha = x * (color >> 24);
        return alpha > 0.0f ? static_cast<int32_t>(alpha < 255.0f ? alpha : 255.0f) : 0;
    };
    const int32_t firstAlpha = scaled(m_initial.model.firstColor);
    const int32_t lastAlpha = scaled(m_initial.model.lastColor);
    if (firstAlpha == static_cast<int32_t>(m_firstColor >> 24) && lastAlpha == static_cast<int32_t>(m_lastColor >> 24))
        return;
    if (firstAlpha == lastAlpha)
        m_model.SetAlpha(firstAlpha);
    else
        m_model.SetAlphaGradient(firstAlpha, lastAlpha, m_alphaEase);
    // Only the alpha byte is replaced, so the next UpdateColors still finds its red, green and
    // blue here.
    m_firstColor = static_cast<DWORD>(firstAlpha) << 24 | (m_firstColor & 0xFFFFFF);
    m_lastColor = static_cast<DWORD>(lastAlpha) << 24 | (m_lastColor & 0xFFFFFF);
}

void CEffectModel::SetDirection(const D3DXVECTOR3* direction)
{
    if (direction == nullptr) {
        // m_direction is kept, and GetWorldMatrix then uses it as the axis to turn about by
        // m_angle.
        m_directionFlag = 0;
        return;
    }
    m_direction = *direction;
    m_directionFlag = 1;
}

D3DXMATRIX CEffectModel::GetWorldMatrix() const
{
    D3DXMATRIX rotation;
    if (m_directionFlag) {
        // Row-vector matrices apply the left factor first: the model spins about its own +y, and
        // that axis is then tilted onto m_direction.
        D3DXMatrixRotationY(&rotation, m_angle);
        rotation *= TurnUpOnto(m_direction);
    } else {
        D3DXMatrixRotationAxis(&rotation, &m_direction, m_angle);
    }
    // This turns +y back towards the viewer, using the forward vector from the latest
    // EffectCamera::Update.
    if (m_cameraFlag)
        rotation *= TurnUpOnto(-g_EffectCamera->forward);
    D3DXMATRIX scaling;
    D3DXMATRIX translation;
    D3DXMatrixScaling(&scaling, m_scale.x, m_scale.y, m_scale.z);
    D3DXMatrixTranslation(&translation, m_position.x, m_position.y, m_position.z);
    // Scaling comes first to act along the model's own axes, and translation last so that the
    // position is neither scaled nor turned.
    return scaling * rotation * translation;
}

D3DXMATRIX CEffectModel::GetTextureMatrix() const
{
    D3DXMATRIX matrix;
    D3DXMatrixScaling(&matrix, m_textureRect.u1 - m_textureRect.u0, m_textureRect.v1 - m_textureRect.v0, 0.0f);
    // Direct3D extends a two-component coordinate with 1 as its third, so the offset belongs in
    // row 3. With u0 = 0.25 and u1 = 0.75, u = 1 gives 0.5 + 0.25 = 0.75.
    matrix._31 = m_textureRect.u0;
    matrix._32 = m_textureRect.v0;
    return matrix;
}

bool CEffectModel::Draw()
{
    const D3DXMATRIX world = GetWorldMatrix();
    g_D3DApplication->SetTransform(D3DTS_WORLD, &world);
    // Without transform flags the stage would ignore the texture matrix set below; COUNT2 passes
    // on u and v.
    TextureStageGuard transformFlags(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    const D3DXMATRIX texture = GetTextureMatrix();
    IDirect3DDevice9* device = D3D_CurrentDevice();
    device->SetTransform(D3DTS_TEXTURE0, &texture);
    D3D_SetTexture(g_D3DApplication, 0, m_texture);
    RenderStateGuard cull(D3DRS_CULLMODE, m_cullFlag ? D3DCULL_CCW : D3DCULL_NONE);
    RenderStateGuard depth(D3DRS_ZENABLE, m_depthTest);
    SamplerStateGuard addressU(0, D3DSAMP_ADDRESSU, m_addressMode);
    SamplerStateGuard addressV(0, D3DSAMP_ADDRESSV, m_addressMode);
    if (m_clipFlag) {
        device->SetClipPlane(0, &m_clipPlane.a);
        // The value 1 is the bit of clip plane 0, set just above. The draw call sits inside this
        // guard's scope.
        RenderStateGuard clip(D3DRS_CLIPPLANEENABLE, 1);
        m_model.Draw();
    } else {
        m_model.Draw();
    }
    return true;
}
