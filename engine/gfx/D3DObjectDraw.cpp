// Drawing a model: software skinning, the subsets by material, and alpha.
#include <algorithm>
#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/Lock.h"
#include "engine/system/ResultLog.h"
#include "platform/d3dx9/VertexLayout.h"

namespace {

// Shared by every model's skinning pass; grows to the most bones seen.
std::vector<D3DXMATRIX> g_SkinMatrices;
CRITICAL_SECTION g_SkinLock;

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
    ID3DXSkinInfo* skin = container->pSkinInfo;
    if (skin == nullptr)
        return S_OK;
    ScopedLock lock(g_SkinLock);
    const DWORD bones = skin->GetNumBones();
    if (g_SkinMatrices.size() < bones)
        g_SkinMatrices.resize(bones);
    for (DWORD i = 0; i < bones; ++i)
        g_SkinMatrices[i] = *skin->GetBoneOffsetMatrix(i) * *container->boneMatrices[i];
    void* source = nullptr;
    void* destination = nullptr;
    container->originalMesh->LockVertexBuffer(D3DLOCK_READONLY, &source);
    container->MeshData.pMesh->LockVertexBuffer(0, &destination);
    const HRESULT result = skin->UpdateSkinnedMesh(g_SkinMatrices.data(), nullptr, source, destination);
    container->MeshData.pMesh->UnlockVertexBuffer();
    container->originalMesh->UnlockVertexBuffer();
    return result;
}

HRESULT DrawSubset(XMeshContainer* container, DWORD subset, int filter)
{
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
            if (attribute < container->NumMaterials)
                result = DrawSubset(container, attribute, filter);
        }
    } else {
        for (DWORD i = 0; SUCCEEDED(result) && i < container->NumMaterials; ++i)
            result = DrawSubset(container, i, filter);
    }
    return FAILED(result) ? LogFailure("D3DMesh::Draw", result) : result;
}

// The mesh with a colour element added, every vertex white.
HRESULT AddColours(ID3DXMesh** mesh)
{
    ID3DXMesh* coloured = nullptr;
    HRESULT result = (*mesh)->CloneMeshFVF((*mesh)->GetOptions(), (*mesh)->GetFVF() | D3DFVF_DIFFUSE, nullptr,
                                           &coloured);
    if (FAILED(result))
        return result;
    const VertexLayout layout = LayoutOfFVF(coloured->GetFVF());
    uint8_t* vertices = nullptr;
    coloured->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    for (DWORD v = 0; v < coloured->GetNumVertices(); ++v) {
        const D3DCOLOR white = 0xFFFFFFFF;
        std::memcpy(vertices + v * layout.stride + layout.diffuse, &white, 4);
    }
    coloured->UnlockVertexBuffer();
    (*mesh)->Release();
    *mesh = coloured;
    return S_OK;
}

HRESULT SetContainerAlpha(XMeshContainer* container, int alpha)
{
    const bool skinned = container->pSkinInfo != nullptr;
    ID3DXMesh** edited = skinned ? &container->originalMesh : &container->MeshData.pMesh;
    if (((*edited)->GetFVF() & D3DFVF_DIFFUSE) == 0) {
        HRESULT result = AddColours(edited);
        if (SUCCEEDED(result) && skinned) {
            container->pSkinInfo->SetFVF((*edited)->GetFVF());
            result = AddColours(&container->MeshData.pMesh);
        }
        if (FAILED(result))
            return result;
        container->originalColours.assign((*edited)->GetNumVertices(), 0xFFFFFFFF);
    }
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == container->alpha)
        return S_OK;
    const VertexLayout layout = LayoutOfFVF((*edited)->GetFVF());
    const DWORD count = (*edited)->GetNumVertices();
    // Both meshes of a skinned container carry the colours: the drawn one is
    // written by skinning only in its positions and normals.
    ID3DXMesh* meshes[2] = {*edited, skinned ? container->MeshData.pMesh : nullptr};
    for (ID3DXMesh* mesh : meshes) {
        if (mesh == nullptr)
            continue;
        uint8_t* vertices = nullptr;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
        if (container->originalColours.size() != count) {
            container->originalColours.resize(count);
            for (DWORD v = 0; v < count; ++v)
                std::memcpy(&container->originalColours[v], vertices + v * layout.stride + layout.diffuse, 4);
        }
        for (DWORD v = 0; v < count; ++v) {
            const D3DCOLOR original = container->originalColours[v];
            const D3DCOLOR colour = ((static_cast<DWORD>(alpha) * (original >> 24) / 255) << 24) | (original & 0xFFFFFF);
            std::memcpy(vertices + v * layout.stride + layout.diffuse, &colour, 4);
        }
        mesh->UnlockVertexBuffer();
    }
    container->alpha = alpha;
    return S_OK;
}

} // namespace

HRESULT D3D_PrepareContainer(const XFrame* frame, XMeshContainer* container)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXMATRIX* transform = container->pSkinInfo != nullptr ? &identity : &frame->CombinedTransformationMatrix;
    const HRESULT result = g_D3DApplication->SetTransform(D3DTS_WORLD, transform);
    return SUCCEEDED(result) ? UpdateSkin(container) : result;
}

HRESULT D3DObject::Render(int filter)
{
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return LogFailure("D3DObject::Render", E_FAIL);
    const HRESULT result = ForEachContainer(root, [&](XFrame* frame, XMeshContainer* container) {
        const HRESULT step = D3D_PrepareContainer(frame, container);
        return SUCCEEDED(step) ? DrawMesh(container, filter) : step;
    });
    return FAILED(result) ? LogFailure("D3DObject::Render", result) : result;
}

HRESULT D3DObject::SetAlpha(int alpha)
{
    const HRESULT result =
        ForEachContainer(root, [alpha](XFrame*, XMeshContainer* container) { return SetContainerAlpha(container, alpha); });
    return FAILED(result) ? E_FAIL : S_OK;
}
