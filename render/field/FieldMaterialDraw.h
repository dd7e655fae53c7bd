// The draw and update routines of field materials: a material's keys turned
// into device states, texture stages, effect techniques and shadow-pass
// participation; the clip and transparent variants; the occlusion fade; the
// receiver bounds of the shadow map; and texture scrolling.
#pragma once

#include <cfloat>

#include "render/Model.h"

class D3DTexture;

// The ordinary routine (ordinary, `@poket` and `@water` materials); 1.
int DrawFieldSubset(CModel& model, XMeshContainer* container, SModelMaterial& entry, void* context);
// `@clip`: the subset with no state change; 1.
int DrawClipSubset(CModel& model, XMeshContainer* container, SModelMaterial& entry, void* context);
// `@trans`: a fading entry draws its depth first, or both faces in two alpha halves.
int DrawTransparentSubset(CModel& model, XMeshContainer* container, SModelMaterial& entry, void* context);
// `@trans`: fades the entry out while it stands between the camera and its focus.
void UpdateSubsetFade(CModel& model, XMeshContainer* container, SModelMaterial& entry, double dt, void* context);
// Whether the subset now stands between the camera and what it looks at, so
// that its fade would begin.
bool SubsetFadeStarts(XMeshContainer* container, const SModelMaterial& entry);

struct ReceiverBox {
    D3DXVECTOR3 minimum{FLT_MAX, FLT_MAX, FLT_MAX};
    D3DXVECTOR3 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};
};
// Opaque shadow receivers widen the box by their vertices.
void CollectReceiverBounds(XMeshContainer* container, const SModelMaterial& entry, ReceiverBox& box);

// The depth-test and cull overrides of the entry around its draw; r puts
// counter-clockwise first for the double-sided draws.
void DrawSubsetCulled(bool reflection, SModelMaterial& entry, XMeshContainer* container);

// The texture of the entry at that model time: its flip-book frame when it
// has one (frame 0 while the period is not positive), else `texture`.
D3DTexture* AnimationFrame(const SFieldMaterialExtend& extend, double time, D3DTexture* texture);
// The technique kind of the material in the main pass, -1 for none (the
// plain draw without an effect).
int FieldMaterialTechnique(const SModelMaterial& entry, bool normalMapping, bool reflectTarget, bool underTarget);
// Rotation of `@trace` for the camera direction d and up vector: false
// when no switch selects one.
bool TraceRotation(uint32_t flags, const D3DXVECTOR3& direction, const D3DXVECTOR3& up, D3DXQUATERNION* rotation);
// The depth-bias render state of `@zbias` n: n steps of a 16-bit depth
// buffer towards the viewer, as the bits of a float.
DWORD DepthBiasState(float steps);

void SetTextureScroll(double time, bool animated, const float scroll[3], DWORD stage);
D3DXMATRIX BuildScrollMatrix(DWORD stage, float factor, bool animated, const float speed[2]);
