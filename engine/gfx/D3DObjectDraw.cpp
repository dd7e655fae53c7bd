// Drawing a model: software skinning, the subsets by material, and alpha.
#include <algorithm>
#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/VertexElements.h"
#include "engine/system/Lock.h"
#include "engine/system/ResultLog.h"

namespace {

// Shared by every model's skinning pass; grows to the most bones seen.
std::vector<D3DXMATRIX> g_SkinMatrices;
// Held by UpdateSkin from sizing g_SkinMatrices until the skinned vertices are written, because
// every model builds its matrices in the same vector.
CRITICAL_SECTION g_SkinLock;

// Siblings are walked by the loop and children by recursion, so the call depth follows the depth
// of the tree and not its number of frames. A frame's own containers come before those of its
// children. The first failed visit ends the whole walk and its result is handed up through each
// level; a null frame counts as success.
template <class Visit>
HRESULT ForEachContainer(D3DXFRAME* frame, const Visit& visit)
{
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        for (D3DXMESHCONTAINER* container = frame->pMeshContainer; container != nullptr;
             container = container->pNextMeshContainer) {
            const HRESULT result = visit(static_cast<XFrame*>(frame), static_cast<XMeshContainer*>(container));
            if (FAILED(result))
                return result;
        }
        const HRESULT result = ForEachContainer(frame->pFrameFirstChild, visit);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

HRESULT UpdateSkin(XMeshContainer* container)
{
    // A container without skin info has nothing to compute, and its mesh is drawn as it stands.
    ID3DXSkinInfo* skin = container->pSkinInfo;
    if (skin == nullptr)
        return S_OK;
    ScopedLock lock(g_SkinLock);
    const DWORD bones = skin->GetNumBones();
    if (g_SkinMatrices.size() < bones)
        g_SkinMatrices.resize(bones);
    // D3DX multiplies row vectors, so the left matrix acts first: the offset takes a vertex from
    // the bind pose into the space of its bone, then the bone's matrix places it. Swapping the two
    // would bend the model about the wrong points. Each boneMatrices entry must be set by now, as
    // it is dereferenced unchecked.
    for (DWORD i = 0; i < bones; ++i)
        g_SkinMatrices[i] = *skin->GetBoneOffsetMatrix(i) * *container->boneMatrices[i];
    void* source = nullptr;
    void* destination = nullptr;
    // The vertices are read from originalMesh and written to the drawn mesh. Skinning the drawn
    // mesh in place would pile each frame's pose on top of the last one.
    container->originalMesh->LockVertexBuffer(D3DLOCK_READONLY, &source);
    container->MeshData.pMesh->LockVertexBuffer(0, &destination);
    const HRESULT result = skin->UpdateSkinnedMesh(g_SkinMatrices.data(), nullptr, source, destination);
    container->MeshData.pMesh->UnlockVertexBuffer();
    container->originalMesh->UnlockVertexBuffer();
    return result;
}

HRESULT DrawSubset(XMeshContainer* container, DWORD subset, int filter)
{
    // A filter of -1 draws every subset; another value draws just those whose lateDraw entry
    // equals it. With lateDraw {0, 1}, filter 1 skips subset 0 and draws subset 1. A skipped
    // subset reports success, so the loop in DrawMesh goes on to the next.
    if (filter != -1 && filter != container->lateDraw[subset])
        return S_OK;
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    HRESULT result = device->SetMaterial(&container->pMaterials[subset].MatD3D);
    if (SUCCEEDED(result))
        result = D3D_SetTexture(g_D3DApplication, 0, container->textures[subset]);
    if (SUCCEEDED(result))
        result = container->MeshData.pMesh->DrawSubset(subset);
    return result;
}

// Subsets are the attribute ranges of skinned meshes, else the materials.
HRESULT DrawMesh(XMeshContainer* container, int filter)
{
    HRESULT result = S_OK;
    if (container->pSkinInfo != nullptr) {
        for (DWORD i = 0; SUCCEEDED(result) && i < container->attributeCount; ++i) {
            const DWORD attribute = container->attributeTable[i].AttribId;
            // The material, texture and lateDraw arrays are indexed by attribute id, so an id at
            // or beyond NumMaterials has no entry there and is passed over.
            if (attribute < container->NumMaterials)
                result = DrawSubset(container, attribute, filter);
        }
    } else {
        for (DWORD i = 0; SUCCEEDED(result) && i < container->NumMaterials; ++i)
            result = DrawSubset(container, i, filter);
    }
    return FAILED(result) ? LogFailure("D3DMesh::Draw", result) : result;
}

// Where the vertex colour lies: its byte offset (-1 when there is none) and
// the size of a vertex.
struct ColourSlot {
    int offset;
    DWORD stride;
};

ColourSlot ColourSlotOf(ID3DXMesh* mesh)
{
    return {D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0), mesh->GetNumBytesPerVertex()};
}

// The mesh with a colour element added, every vertex white. A mesh with a
// vertex format keeps one; a mesh only a declaration describes (as the field
// materials rebuild them) takes the element at the end of its declaration.
HRESULT AddColours(ID3DXMesh** mesh)
{
    ID3DXMesh* coloured = nullptr;
    const DWORD options = (*mesh)->GetOptions();
    HRESULT result;
    if ((*mesh)->GetFVF() != 0) {
        result = (*mesh)->CloneMeshFVF(options, (*mesh)->GetFVF() | D3DFVF_DIFFUSE, nullptr, &coloured);
    } else {
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        result = (*mesh)->GetDeclaration(declaration);
        if (SUCCEEDED(result)) {
            D3D_AddVertexElement(declaration,
                                 {0, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0});
            result = (*mesh)->CloneMesh(options, declaration, nullptr, &coloured);
        }
    }
    if (FAILED(result))
        return result;
    // Looked up in the clone, since the added element can change both the offset and the stride.
    // If the clone still has no colour, it is released and the caller's mesh stays as it was.
    const ColourSlot slot = ColourSlotOf(coloured);
    if (slot.offset < 0) {
        coloured->Release();
        return E_FAIL;
    }
    uint8_t* vertices = nullptr;
    coloured->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    for (DWORD v = 0; v < coloured->GetNumVertices(); ++v) {
        const D3DCOLOR white = 0xFFFFFFFF;
        std::memcpy(vertices + v * slot.stride + slot.offset, &white, 4);
    }
    coloured->UnlockVertexBuffer();
    (*mesh)->Release();
    *mesh = coloured;
    return S_OK;
}

// Skinning reads the vertices the way the mesh lays them out.
HRESULT MatchSkin(ID3DXSkinInfo* skin, ID3DXMesh* mesh)
{
    // The vertex format is preferred where the mesh has one; GetFVF gives 0 for a layout that no
    // format code can describe, and then the declaration is used.
    if (mesh->GetFVF() != 0)
        return skin->SetFVF(mesh->GetFVF());
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    const HRESULT result = mesh->GetDeclaration(declaration);
    return FAILED(result) ? result : skin->SetDeclaration(declaration);
}

// Scales the vertex alpha of one container. Colours are added to its meshes on first use, and the
// unscaled ones are kept in originalColours, from which every later value is worked out.
HRESULT SetContainerAlpha(XMeshContainer* container, int alpha)
{
    const bool skinned = container->pSkinInfo != nullptr;
    ID3DXMesh** edited = skinned ? &container->originalMesh : &container->MeshData.pMesh;
    if (ColourSlotOf(*edited).offset < 0) {
        HRESULT result = AddColours(edited);
        if (SUCCEEDED(result) && skinned) {
            // The layout of the source mesh has just changed, so the skin info must learn it
            // before the next UpdateSkin. The drawn mesh then gets the same element, as the loop
            // below writes colours into both.
            result = MatchSkin(container->pSkinInfo, *edited);
            if (SUCCEEDED(result))
                result = AddColours(&container->MeshData.pMesh);
        }
        if (FAILED(result))
            return result;
        // AddColours made every vertex white, so the originals are known without reading them
        // back.
        container->originalColours.assign((*edited)->GetNumVertices(), 0xFFFFFFFF);
    }
    alpha = std::clamp(alpha, 0, 255);
    // Compared after clamping: a request for 300 on a container already at 255 changes nothing and
    // locks no buffer.
    if (alpha == container->alpha)
        return S_OK;
    const DWORD count = (*edited)->GetNumVertices();
    // Both meshes of a skinned container carry the colours: the drawn one is
    // written by skinning only in its positions and normals.
    ID3DXMesh* meshes[2] = {*edited, skinned ? container->MeshData.pMesh : nullptr};
    for (ID3DXMesh* mesh : meshes) {
        if (mesh == nullptr)
            continue;
        const ColourSlot slot = ColourSlotOf(mesh);
        if (slot.offset < 0 || mesh->GetNumVertices() != count)
            return E_FAIL;
        uint8_t* vertices = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
        // Reached when the mesh came with its own colours and they have not been saved yet. They
        // must be read before the loop below overwrites their alpha.
        if (container->originalColours.size() != count) {
            container->originalColours.resize(count);
            for (DWORD v = 0; v < count; ++v)
                std::memcpy(&container->originalColours[v], vertices + v * slot.stride + slot.offset, 4);
        }
        for (DWORD v = 0; v < count; ++v) {
            const D3DCOLOR original = container->originalColours[v];
            // The saved alpha is scaled and the red, green and blue bits are kept. An original
            // alpha of 128 with alpha 128 gives 128 * 128 / 255 = 64; a later call with 255 gives
            // 128 again, because the saved value is used and not the 64.
            const D3DCOLOR colour = ((static_cast<DWORD>(alpha) * (original >> 24) / 255) << 24) | (original & 0xFFFFFF);
            std::memcpy(vertices + v * slot.stride + slot.offset, &colour, 4);
        }
        mesh->UnlockVertexBuffer();
    }
    // Stored only once every mesh is written, so after a failure the same request is not mistaken
    // for one already done.
    container->alpha = alpha;
    return S_OK;
}

} // namespace

HRESULT D3D_PrepareContainer(const XFrame* frame, XMeshContainer* container)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The bone matrices already place skinned vertices, so the frame's matrix would move them a
    // second time; an unskinned mesh needs it.
    const D3DXMATRIX* transform = container->pSkinInfo != nullptr ? &identity : &frame->CombinedTransformationMatrix;
    const HRESULT result = g_D3DApplication->SetTransform(D3DTS_WORLD, transform);
    return SUCCEEDED(result) ? UpdateSkin(container) : result;
}

HRESULT D3DObject::Render(int filter)
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return LogFailure("D3DObject::Render", E_FAIL);
    // The world transform is a single device state, so each container is prepared and drawn before
    // the next one is prepared.
    const HRESULT result = ForEachContainer(root, [&](XFrame* frame, XMeshContainer* container) {
        const HRESULT step = D3D_PrepareContainer(frame, container);
        return SUCCEEDED(step) ? DrawMesh(container, filter) : step;
    });
    return FAILED(result) ? LogFailure("D3DObject::Render", result) : result;
}

HRESULT D3DObject::SetAlpha(int alpha)
{
    // The walk stops at the first container that fails, so those before it keep the new alpha.
    const HRESULT result =
        ForEachContainer(root, [alpha](XFrame*, XMeshContainer* container) { return SetContainerAlpha(container, alpha); });
    return FAILED(result) ? E_FAIL : S_OK;
}
