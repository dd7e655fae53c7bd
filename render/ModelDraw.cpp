// Drawing a model's material entries: the view test, mesh order by layer,
// and depth order.
#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "render/Model.h"

namespace {

// One candidate of a depth-sorted draw. The pointers reach into the model's own containers, so
// they hold only while those entries stay in place.
struct SortedMaterial {
    ModelContainerMaterials* materials;
    SModelMaterial* entry;
    float depth;  // view space
    int32_t layer;
    size_t order;  // collection order, which keeps the sort stable
};

// Reused from frame to frame, so that sorting allocates nothing once grown.
std::vector<SortedMaterial>& SortList()
{
    // One list serves every model, so a material's draw routine must not start another DrawSorted:
    // that would clear the list while it is being walked.
    static std::vector<SortedMaterial> list;
    return list;
}

bool CanDraw() { return g_D3DApplication != nullptr && g_D3DApplication->m_device != nullptr; }

D3DXMATRIX ViewMatrix()
{
    D3DXMATRIX view;
    g_D3DApplication->GetTransform(D3DTS_VIEW, &view);
    return view;
}

} // namespace

bool ModelMaterialMatches(const SModelMaterial& entry, int32_t blend, int32_t layer, uint32_t flagFilter)
{
    // An entry needs at least one flag in common with the filter, so an entry with no flags, or a
    // filter of 0, matches nothing.
    return entry.blend == blend && (layer == kAllLayers || entry.layer == layer) && (entry.flags & flagFilter) != 0 &&
           !entry.indices.empty();
}

HRESULT DrawModelMaterial(CModel& model, SModelMaterial& entry, XMeshContainer* container, void* context)
{
    // A routine that returns 0 has declined, and the standard draw below still runs.
    if (entry.draw != nullptr && entry.draw(model, container, entry, context) != 0)
        return S_OK;
    // The unsigned cast turns a negative index into a huge one, so the single comparison rejects
    // both ends. Such an entry is skipped with S_OK, which lets the remaining entries draw.
    const auto index = static_cast<DWORD>(entry.materialIndex);
    if (index >= container->NumMaterials)
        return S_OK;
    HRESULT result = g_D3DApplication->m_device->SetMaterial(&container->pMaterials[index].MatD3D);
    if (SUCCEEDED(result))
        result = D3D_SetTexture(g_D3DApplication, 0, container->textures[index]);
    if (SUCCEEDED(result))
        result = container->MeshData.pMesh->DrawSubset(index);
    return result;
}

// The bounding sphere against the near and far planes and the screen, its
// radius measured on the screen at the sphere's nearest depth.
bool CModel::IsVisible() const
{
    const ModelObjectData* data = Data();
    if (data == nullptr || !CanDraw())
        return false;
    const ModelExtension& extension = data->extension;
    // Row vectors apply the left matrix first, so the centre goes to world space and then to view
    // space.
    const D3DXMATRIX worldView = World() * ViewMatrix();
    D3DXVECTOR3 centre;
    D3DXVec3TransformCoord(&centre, &extension.centre, &worldView);
    const float r = extension.radius;
    const float nearZ = g_D3DApplication->m_nearZ, farZ = g_D3DApplication->m_farZ;
    // Rejects a sphere wholly before the near plane or beyond the far one. With planes at 1 and
    // 100 and r = 5, a centre at z = -5 ends at 0 and is rejected, while one at 104 starts at 99
    // and stays.
    if (nearZ > centre.z + r || centre.z - r > farZ)
        return false;
    D3DVIEWPORT9 viewport;
    g_D3DApplication->m_device->GetViewport(&viewport);
    D3DXMATRIX projection;
    g_D3DApplication->GetTransform(D3DTS_PROJECTION, &projection);
    // A point r to the side of the view axis, at the sphere's nearest depth. Clamping the depth to
    // the planes keeps the projection from dividing by zero or by a depth behind the eye.
    const D3DXVECTOR3 edge(r, 0, std::max(nearZ, std::min(farZ, centre.z - r)));
    D3DXVECTOR3 projected;
    D3DXVec3Project(&projected, &edge, &viewport, &projection, nullptr, nullptr);
    const float screenRadius = projected.x - viewport.Width / 2.0f;
    const D3DXVECTOR3 middle(centre.x, centre.y, std::clamp(centre.z, nearZ, farZ));
    D3DXVec3Project(&projected, &middle, &viewport, &projection, nullptr, nullptr);
    // The screen is widened by the radius on each side: if the edge projects to x = 500 in a
    // viewport 800 wide, the radius is 100 and the centre may lie between -100 and 900.
    return -screenRadius < projected.x && projected.x < screenRadius + viewport.Width && -screenRadius < projected.y &&
           projected.y < screenRadius + viewport.Height;
}

HRESULT CModel::Draw(int32_t blend, int32_t layer, uint32_t flagFilter, void* context)
{
    // The range test guards the highestLayer index below, and IsVisible() is false without loaded
    // data, so Data() can be used from here on.
    if (blend < 0 || blend >= kModelBlendCodes || !IsVisible())
        return S_OK;
    // The frames belong to the shared object and may still be combined for another model, so they
    // are posed before anything reads them.
    Pose();
    if (layer != kAllLayers)
        return DrawLayer(blend, layer, flagFilter, context);
    // The highest layer is included; a value of -1 runs no pass at all.
    for (int32_t each = 0; each <= Data()->extension.highestLayer[blend]; ++each) {
        const HRESULT result = DrawLayer(blend, each, flagFilter, context);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

HRESULT CModel::DrawLayer(int32_t blend, int32_t layer, uint32_t flagFilter, void* context)
{
    for (const auto& materials : Data()->containers) {
        bool prepared = false;
        for (SModelMaterial& entry : materials->entries) {
            if (!ModelMaterialMatches(entry, blend, layer, flagFilter))
                continue;
            // The container is prepared at its first matching entry and once per call, so
            // containers with no match cost no device work.
            HRESULT result = prepared ? S_OK : D3D_PrepareContainer(materials->frame, materials->container);
            prepared = true;
            if (SUCCEEDED(result))
                result = DrawModelMaterial(*this, entry, materials->container, context);
            if (FAILED(result))
                return result;
        }
    }
    return S_OK;
}

// Far to near (order non-zero) or near to far; with all layers, layer by
// layer from the lowest, depth order kept within each.
HRESULT CModel::DrawSorted(int order, int32_t blend, int32_t layer, uint32_t flagFilter, void* context)
{
    if (!IsVisible())
        return S_OK;
    Pose();
    std::vector<SortedMaterial>& list = SortList();
    list.clear();
    const D3DXMATRIX view = ViewMatrix();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const auto& materials : Data()->containers) {
        // The centres of a skinned container go straight through the view matrix; others first
        // need their frame's combined matrix, which is why Pose() comes before this.
        const D3DXMATRIX toView = (materials->container->pSkinInfo != nullptr
                                       ? identity
                                       : static_cast<const D3DXMATRIX&>(materials->frame->CombinedTransformationMatrix)) *
                                  view;
        for (SModelMaterial& entry : materials->entries) {
            if (!ModelMaterialMatches(entry, blend, layer, flagFilter))
                continue;
            D3DXVECTOR3 centre;
            D3DXVec3TransformCoord(&centre, &entry.centre, &toView);
            // The size is read before the push, so the entries are numbered 0, 1, 2 in collection
            // order.
            list.push_back({materials.get(), &entry, centre.z, entry.layer, list.size()});
        }
    }
    const bool byLayer = layer == kAllLayers;
    // std::sort promises no order for equal items, so ties in depth fall back to the collection
    // number; otherwise overlapping materials at one depth could swap between frames.
    std::sort(list.begin(), list.end(), [byLayer](const SortedMaterial& a, const SortedMaterial& b) {
        if (byLayer && a.layer != b.layer)
            return a.layer < b.layer;
        if (a.depth != b.depth)
            return a.depth > b.depth;
        return a.order < b.order;
    });
    const ModelContainerMaterials* prepared = nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        // For a single layer, order 0 reads the list from its back: depths sorted as 9, 5, 2 are
        // drawn as 2, 5, 9.
        const SortedMaterial& item = order != 0 ? list[i] : list[list.size() - 1 - i];
        HRESULT result = S_OK;
        // Depth order can interleave containers, so one is prepared again whenever it differs from
        // the previous item's: A, A, B, A prepares three times.
        if (item.materials != prepared)
            result = D3D_PrepareContainer(item.materials->frame, item.materials->container);
        prepared = item.materials;
        if (SUCCEEDED(result))
            result = DrawModelMaterial(*this, *item.entry, item.materials->container, context);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}
