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

// True when the ray from `from` through `to` passes farther from the box
// than the sphere round it, in world space: a floor has thousands of faded
// pieces and the ray comes near a few, so most are passed over without
// inverting their matrix. False (look closer) for a matrix that is not
// affine or a ray of no length.
bool PassesBy(const D3DXMATRIX& world, const D3DXVECTOR3& low, const D3DXVECTOR3& high, const D3DXVECTOR3& from,
              const D3DXVECTOR3& to)
{
    if (world._14 != 0.0f || world._24 != 0.0f || world._34 != 0.0f || world._44 != 1.0f)
        return false;
    const D3DXVECTOR3 direction = to - from;
    const float length = D3DXVec3LengthSq(&direction);
    if (!(length > 0.0f))
        return false;
    const D3DXVECTOR3 middle = (low + high) * 0.5f;
    D3DXVECTOR3 centre;
    D3DXVec3TransformCoord(&centre, &middle, &world);
    // The matrix stretches no length by more than its entries' root sum of
    // squares.
    float stretch = 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            stretch += world.m[row][column] * world.m[row][column];
    const D3DXVECTOR3 half = (high - low) * 0.5f;
    const float radius = D3DXVec3LengthSq(&half) * stretch;
    const D3DXVECTOR3 toCentre = centre - from;
    const float along = std::max(D3DXVec3Dot(&toCentre, &direction), 0.0f) / length;
    const D3DXVECTOR3 offset = toCentre - direction * along;
    return D3DXVec3LengthSq(&offset) > radius;
}

// Whether the ray from the focus (or the camera target) through the eye
// meets the entry's box and then the subset itself, in model space.
bool StandsInView(XMeshContainer* container, const SModelMaterial& entry)
{
    D3DXMATRIX world, toModel;
    g_D3DApplication->m_device->GetTransform(D3DTS_WORLD, &world);
    const D3DXVECTOR3 focus = g_FieldRender.focus;
    const D3DXVECTOR3 from = HasFocus(focus) ? focus : Vector(g_D3DApplication->m_target);
    const D3DXVECTOR3 to = Vector(g_D3DApplication->m_eye);
    const SFieldMaterialExtend& extend = *entry.extend;
    const D3DXVECTOR3 low = Vector(extend.boundsMinimum), high = Vector(extend.boundsMaximum);
    if (PassesBy(world, low, high, from, to) || D3DXMatrixInverse(&toModel, nullptr, &world) == nullptr)
        return false;
    D3DXVECTOR3 start, end;
    D3DXVec3TransformCoord(&start, &from, &toModel);
    D3DXVec3TransformCoord(&end, &to, &toModel);
    const D3DXVECTOR3 direction = end - start;
    D3DXVECTOR3 exit;
    if (!RayBoxExit(&low, &direction, &exit, &start, &high))
        return false;
    BOOL hit = FALSE;
    return SUCCEEDED(D3DXIntersectSubset(container->MeshData.pMesh, static_cast<DWORD>(entry.materialIndex), &start,
                                         &direction, &hit, nullptr, nullptr, nullptr, nullptr)) &&
           hit;
}

} // namespace

bool SubsetFadeStarts(XMeshContainer* container, const SModelMaterial& entry)
{
    return entry.extend != nullptr && g_D3DApplication != nullptr && g_D3DApplication->m_device != nullptr &&
           entry.extend->transFade > entry.extend->transValue2 && StandsInView(container, entry);
}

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
