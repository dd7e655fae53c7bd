// An independent copy of a model: its own frames, meshes and controller,
// sharing textures and event sounds.
#include <cstring>

#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/sound/DSSound.h"
#include "engine/system/Lock.h"
#include "engine/system/ResultLog.h"

namespace {

// Returns a new[] array that belongs to the caller, or null for a null source. Elements are copied
// by assignment, so pointers inside them still lead to the source's data until the caller replaces
// or references them.
template <class T>
T* CopyArray(const T* source, size_t count)
{
    if (source == nullptr)
        return nullptr;
    T* copy = new T[count];
    std::copy(source, source + count, copy);
    return copy;
}

// By its vertex declaration: a mesh rebuilt with elements no FVF names (a
// field material's tangents) has none.
HRESULT CloneMesh(ID3DXMesh* mesh, ID3DXMesh** out)
{
    *out = nullptr;
    // A container need not have both meshes: a missing one gives a null copy and success.
    if (mesh == nullptr)
        return S_OK;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    const HRESULT result = mesh->GetDeclaration(declaration);
    return FAILED(result) ? result : mesh->CloneMesh(mesh->GetOptions(), declaration, nullptr, out);
}

HRESULT CopyContainer(const XMeshContainer* source, XMeshContainer** out)
{
    // Handed out before anything can fail, so the caller can link even a half-filled container
    // into the tree.
    XMeshContainer* copy = AllocateHierarchy::NewContainer();
    *out = copy;
    const DWORD count = source->NumMaterials;
    copy->Name = D3D_CopyString(source->Name);
    copy->MeshData.Type = source->MeshData.Type;
    copy->NumMaterials = count;
    // This copies the file name pointers as well; the loop below gives each material its own
    // string, so that neither container depends on the other's.
    copy->pMaterials = CopyArray(source->pMaterials, count);
    copy->materialNames = new char*[count]();
    copy->textures = new D3DTexture*[count]();
    for (DWORD i = 0; i < count; ++i) {
        copy->pMaterials[i].pTextureFilename = D3D_CopyString(source->pMaterials[i].pTextureFilename);
        copy->materialNames[i] = D3D_CopyString(source->materialNames[i]);
        // The texture object is shared, so each slot that points to it adds one reference. The
        // same texture in two slots counts twice.
        if ((copy->textures[i] = source->textures[i]) != nullptr)
            ++copy->textures[i]->m_references;
    }
    if (source->secondTextures != nullptr) {
        copy->secondTextures = CopyArray(source->secondTextures, count);
        for (DWORD i = 0; i < count; ++i) {
            if (copy->secondTextures[i] != nullptr)
                ++copy->secondTextures[i]->m_references;
        }
    }
    copy->lateDraw = CopyArray(source->lateDraw, count);
    copy->alpha = source->alpha;
    // The cloned vertices already carry the scaled alpha. Without the saved colours, the copy's
    // next SetAlpha would take those scaled values for the originals and could not return to full
    // strength.
    copy->originalColours = source->originalColours;
    copy->userText = D3D_CopyString(source->userText);
    HRESULT result = CloneMesh(source->MeshData.pMesh, &copy->MeshData.pMesh);
    if (SUCCEEDED(result))
        result = CloneMesh(source->originalMesh, &copy->originalMesh);
    // Adjacency holds three entries for each face, one per edge: a mesh of 100 faces has 300.
    if (SUCCEEDED(result) && copy->MeshData.pMesh != nullptr)
        copy->pAdjacency = CopyArray(source->pAdjacency, copy->MeshData.pMesh->GetNumFaces() * 3);
    if (SUCCEEDED(result) && source->pSkinInfo != nullptr) {
        result = source->pSkinInfo->Clone(&copy->pSkinInfo);
        if (SUCCEEDED(result)) {
            // The first call, with a null table, only asks for the number of ranges; the second
            // fills the array made to that size.
            copy->MeshData.pMesh->GetAttributeTable(nullptr, &copy->attributeCount);
            copy->attributeTable = new D3DXATTRIBUTERANGE[copy->attributeCount];
            copy->MeshData.pMesh->GetAttributeTable(copy->attributeTable, &copy->attributeCount);
            // One null entry for each bone. UpdateSkin dereferences them, so Duplicate calls
            // SetupBones after the whole tree is copied and before the copy can be drawn.
            copy->boneMatrices = new D3DXMATRIX*[copy->pSkinInfo->GetNumBones()]();
        }
    }
    return result;
}

// Copies the frame, its siblings and children; what was made so far is
// linked in, so a failure leaves a tree that can be destroyed whole.
HRESULT CopyFrames(const D3DXFRAME* source, D3DXFRAME** out, AllocateHierarchy& allocator)
{
    // out always points at the link that the next copy must fill: first the caller's pointer, then
    // the sibling pointer of the frame just made. The copied siblings so keep their order.
    for (; source != nullptr; source = source->pFrameSibling, out = &(*out)->pFrameSibling) {
        allocator.CreateFrame(source->Name, out);
        auto* frame = static_cast<XFrame*>(*out);
        frame->TransformationMatrix = source->TransformationMatrix;
        frame->CombinedTransformationMatrix = static_cast<const XFrame*>(source)->CombinedTransformationMatrix;
        D3DXMESHCONTAINER** link = &frame->pMeshContainer;
        for (const D3DXMESHCONTAINER* container = source->pMeshContainer; container != nullptr;
             container = container->pNextMeshContainer, link = &(*link)->pNextMeshContainer) {
            // Linked below before the result is tested, so a container that failed half way still
            // belongs to the tree.
            XMeshContainer* copy = nullptr;
            const HRESULT result = CopyContainer(static_cast<const XMeshContainer*>(container), &copy);
            *link = copy;
            if (FAILED(result))
                return result;
        }
        const HRESULT result = CopyFrames(source->pFrameFirstChild, &frame->pFrameFirstChild, allocator);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

} // namespace

// Builds the copy in the order its parts need: frames and meshes, then bones, then the controller
// bound to the new frames, and last the playing state and events. When a step fails, the
// unfinished copy is released and null returned.
D3DObject* D3DObject::Duplicate(int shareUser)
{
    auto* copy = new D3DObject;
    copy->flags = flags;
    copy->SetName(name);
    copy->path = D3D_CopyString(path);
    AllocateHierarchy allocator(copy);
    D3DXFRAME* copiedRoot = nullptr;
    HRESULT result = CopyFrames(root, &copiedRoot, allocator);
    // Set even after a failure, so that releasing the copy can reach the frames made so far.
    copy->root = static_cast<XFrame*>(copiedRoot);
    if (SUCCEEDED(result))
        result = copy->SetupBones(copy->root);
    if (SUCCEEDED(result) && controller != nullptr) {
        result = controller->CloneAnimationController(
            controller->GetMaxNumAnimationOutputs(), controller->GetMaxNumAnimationSets(),
            controller->GetMaxNumTracks(), controller->GetMaxNumEvents(), &copy->controller);
        // Binds the cloned controller to the copy's frames by name, so that it animates these and
        // not the source's; this relies on CreateFrame having been given the source's names.
        if (SUCCEEDED(result))
            result = D3DXFrameRegisterNamedMatrices(copy->root, copy->controller);
        // Every track starts disabled, so the copy does not move until one is enabled, even though
        // time and currentTrack are carried over below.
        for (UINT track = 0; SUCCEEDED(result) && track < copy->controller->GetMaxNumTracks(); ++track)
            copy->controller->SetTrackEnable(track, FALSE);
    }
    if (FAILED(result)) {
        LogFailure("D3DObject::Duplicate", result);
        copy->Release();
        return nullptr;
    }
    copy->time = time;
    copy->currentTrack = currentTrack;
    if (copy->controller != nullptr && setNames != nullptr)
        copy->ReadSetNames();
    std::copy(position, position + 3, copy->position);
    std::copy(scale, scale + 3, copy->scale);
    std::copy(rotation, rotation + 3, copy->rotation);
    if (eventMap != nullptr) {
        // The map's copy holds the same sound pointers as the source, so each sound event takes a
        // reference of its own.
        copy->eventMap = new std::map<std::string, EventBlock>(*eventMap);
        for (auto& [set, block] : *copy->eventMap) {
            for (AnimationEvent& event : block.events) {
                if (event.pair.kind == kSoundEvent && event.pair.value != nullptr)
                    static_cast<DSSound*>(event.pair.value)->AddRef();
            }
        }
    }
    // The copy's callback keys must point at its own events, which outlive
    // the source's.
    if (copy->controller != nullptr && handler != nullptr && FAILED(copy->AssignEvent())) {
        copy->Release();
        return nullptr;
    }
    copy->eventCallback = eventCallback;
    copy->userData = userData;
    copy->animationIndex = animationIndex;
    copy->period = period;
    copy->baseMatrix = baseMatrix;
    copy->world = world;
    // The block stays the source's: it is freed once, with the source.
    copy->userValue = shareUser != 0 ? userValue : 0;
    return copy;
}
