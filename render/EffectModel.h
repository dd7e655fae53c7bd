// An effect that draws one procedural model and animates its position,
// scale, angle, texture rectangle, ring colours and alpha through tracks.
// The creator builds the mesh (CreateSphere, CreateCylinder) after
// construction and may give it a texture.
#pragma once

#include "render/Effect.h"
#include "render/PrimitiveDesc.h"
#include "render/ProceduralModel.h"
#include "render/TrackFunctions.h"

class D3DTexture;
class CEffectModel;

// Called when the lifetime is over: true keeps the model, its tracks frozen.
using EffectModelEndCallback = bool (*)(CEffectModel* model);

class CEffectModel : public CEffect {
public:
    // Registered at once on the layer, masks 1 and 1.
    CEffectModel(const SPrimitiveDesc& description, double lifetime, int32_t layer);
    // Releases the texture; the model frees its buffers.
    ~CEffectModel() override;

    bool Update(double step) override;
    bool Draw() override;

    // A direction turns the model's up axis onto it; null undoes that.
    void SetDirection(const D3DXVECTOR3* direction);
    // Scale, then rotation, then the translation to the position.
    D3DXMATRIX GetWorldMatrix() const;
    // Scales texture coordinates to the rectangle's size and moves them to
    // its corner (offset in the third row, as two-component coordinates use).
    D3DXMATRIX GetTextureMatrix() const;

    SPrimitiveDesc m_initial; // model reading
    double m_lifetime;
    C3DModel m_model;
    D3DTexture* m_texture = nullptr;
    D3DXVECTOR3 m_position;
    D3DXVECTOR3 m_scale;
    D3DXVECTOR3 m_direction{0.0f, 1.0f, 0.0f};
    float m_angle;
    D3DCOLOR m_firstColor;
    D3DCOLOR m_lastColor;
    TextureRect m_textureRect;
    EaseFunc m_colorEase = LinearEase;
    EaseFunc m_alphaEase = LinearEase;
    uint8_t m_cameraFlag = 0;   // turn the up axis towards the viewer
    uint8_t m_directionFlag = 0;
    uint8_t m_cullFlag = 0;     // 0 draws both faces
    uint8_t m_depthTest = 1;
    uint8_t m_clipFlag = 0;
    D3DXPLANE m_clipPlane{0.0f, 0.0f, 0.0f, 0.0f};
    DWORD m_addressMode = D3DTADDRESS_WRAP;
    EffectModelEndCallback m_endCallback = nullptr;
    uint32_t m_endValue = 0; // the creator's, beside the callback

    BillboardTrack<3> m_positionTrack;
    BillboardTrack<3> m_scaleTrack;
    BillboardTrack<1> m_angleTrack;
    BillboardTrack<4> m_textureTrack;
    BillboardTrack<4> m_firstColorTrack; // red, green, blue, alpha
    BillboardTrack<4> m_lastColorTrack;
    BillboardTrack<1> m_alphaTrack;      // scales both rings' alpha

private:
    void UpdateColors();
    void UpdateAlpha();
};
