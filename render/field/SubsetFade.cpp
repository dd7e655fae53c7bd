// The occlusion fade of `@trans` materials and the receiver bounds of the
// shadow map: the two routines that measure an entry instead of drawing it.
#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "render/FieldMap.h"
#include "render/Geometry.h"
#include "render/MeshSubsets.h"
#include "render/field/FieldMaterialDraw.h"
#include "render/field/SubsetVertices.h"

namespace {

constexpr float kFadePerSecond = 2.0f;

D3DXVECTOR3 Vector(const D3DVECTOR& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

bool HasFocus(const D3DXVECTOR3& focus) { return focus.x != kNoFocus || focus.y != kNoFocus || focus.z != kNoFocus; }

// Whether the ray from the focus (or the camera target) through the eye
// meets the entry's box and then the subset itself, in model space.
bool StandsInView(XMeshContainer* container, const SModelMaterial& entry)
{
    D3DXMATRIX world, toModel;
    g_D3DApplication->m_device->GetTransform(D3DTS_WORLD, &world);
    if (D3DXMatrixInverse(&toModel, nullptr, &world) == nullptr)
        return false;
    const D3DXVECTOR3 focus = g_FieldRender.focus;
    const D3DXVECTOR3 from = HasFocus(focus) ? focus : Vector(g_D3DApplication->m_target);
    const D3DXVECTOR3 to = Vector(g_D3DApplication->m_eye);
    D3DXVECTOR3 start, end;
    D3DXVec3TransformCoord(&start, &from, &toModel);
    D3DXVec3TransformCoord(&end, &to, &toModel);
    const D3DXVECTOR3 direction = end - start;
    const SFieldMaterialExtend& extend = *entry.extend;
    const D3DXVECTOR3 low = Vector(extend.boundsMinimum), high = Vector(extend.boundsMaximum);
    D3DXVECTOR3 exit;
    if (!RayBoxExit(&low, &direction, &exit, &start, &high))
        return false;
    BOOL hit = FALSE;
    return SUCCEEDED(D3DXIntersectSubset(container->MeshData.pMesh, static_cast<DWORD>(entry.materialIndex), &start,
                                         &direction, &hit, nullptr, nullptr, nullptr, nullptr)) &&
           hit;
}

} // namespace

void UpdateSubsetFade(CModel&, XMeshContainer* container, SModelMaterial& entry, double dt, void*)
{
    if (entry.extend == nullptr || g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return;
    SFieldMaterialExtend& extend = *entry.extend;
    const float before = extend.transFade;
    const auto step = static_cast<float>(kFadePerSecond * dt);
    if (StandsInView(container, entry))
        extend.transFade = std::max(extend.transFade - step, extend.transValue2);
    else
        extend.transFade = std::min(extend.transFade + step, 1.0f);
    entry.blend = extend.transFade != 1.0f ? kBlendAlpha : extend.blendMode;
    if (extend.transFade != before)
        SetSubsetAlpha(container, entry.indices, extend.transFade * extend.materialAlpha);
}

void CollectReceiverBounds(XMeshContainer* container, const SModelMaterial& entry, ReceiverBox& box)
{
    switch (entry.blend) {
    case kBlendCopy: case kBlendMask: case kBlendCopyM: case kBlendCopyA: case kBlendAnti: break;
    default: return;
    }
    ID3DXMesh* mesh = container->MeshData.pMesh;
    if (entry.extend == nullptr || (entry.flags & kMaterialShadowReceiver) == 0 || mesh == nullptr)
        return;
    D3DXVECTOR3 low, high;
    if (SUCCEEDED(ComputeIndexedBounds(mesh, entry.indices, &low, &high))) {
        D3DXVec3Minimize(&box.minimum, &box.minimum, &low);
        D3DXVec3Maximize(&box.maximum, &box.maximum, &high);
    }
}
