/*
 * Keeps the list of live models and takes a model from X-file data to frame matrices ready for
 * drawing. Loading parses the hierarchy, links bones to frames, names the object and, when there
 * is a controller, hands over to AssignEvent. After that Update runs each frame: it advances the
 * animation, rebuilds the world matrix and combines the frame matrices, each step only when the
 * flags or the elapsed time ask for it. The object list and the name lookup are shared by all
 * models and are changed under g_XFileLock. Objects are reference counted, and the last Release
 * destroys them.
 */
#include "engine/gfx/D3DObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "engine/files/DataFile.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/XFileUserData.h"
#include "engine/system/ListErase.h"
#include "engine/system/Lock.h"
#include "engine/system/Log.h"
#include "engine/system/ResultLog.h"
#include "engine/sound/DSSound.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Strings.h"

namespace {

// Holds plain pointers without references: the constructor appends an object and the destructor
// takes it out.
std::vector<D3DObject*> g_ObjectList;
// The first listed object of each name (folded to lower case) found so far:
// a floor lists its scenery pieces by the ten thousand, each a copy of the
// first object of its file, so looking that one up by walking the list grew
// with the square of the pieces. An entry is dropped whenever another
// object could come before it; a missing entry is found by the walk again.
std::unordered_map<std::string, D3DObject*> g_FirstOfName;

// Lookup and removal must both build the key here, or an entry could outlive its object under
// another spelling.
std::string NameKey(const char* name)
{
    std::string key = name;
    CharLowerA(key.data());
    return key;
}

// Drops the entry of the object's name when it notes the object, or, for a
// name just given, when the object is not the last listed and so may come
// before the one noted (g_XFileLock held).
void ForgetFirstOfName(const D3DObject* object, bool named)
{
    if (object->name == nullptr || g_FirstOfName.empty())
        return;
    const auto found = g_FirstOfName.find(NameKey(object->name));
    if (found != g_FirstOfName.end() && (found->second == object || (named && g_ObjectList.back() != object)))
        g_FirstOfName.erase(found);
}

// Matrices multiply row vectors, so a frame's own transform stands left of its parent's. Siblings
// share the parent and are walked in the loop, so the recursion goes only as deep as the tree. A
// null frame ends it, which also covers a model without a root.
void CombineFrames(D3DXFRAME* frame, const D3DXMATRIX& parent)
{
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        auto* node = static_cast<XFrame*>(frame);
        node->CombinedTransformationMatrix = node->TransformationMatrix * parent;
        CombineFrames(node->pFrameFirstChild, node->CombinedTransformationMatrix);
    }
}

} // namespace

const std::vector<D3DObject*>& D3DObjects() { return g_ObjectList; }

D3DObject::D3DObject()
{
    D3DXMatrixIdentity(&baseMatrix);
    D3DXMatrixIdentity(&world);
    ScopedLock lock(g_XFileLock);
    g_ObjectList.push_back(this);
}

// The attachment goes first, while the frames and meshes still exist; left to the member
// destructors it would outlive them. The frame tree may be shared, so only the object that drops
// the root's last reference destroys it.
D3DObject::~D3DObject()
{
    ScopedLock lock(g_XFileLock);
    attachment.reset();
    if (root != nullptr && --root->refCount == 0) {
        AllocateHierarchy allocator(this);
        D3DXFrameDestroy(root, &allocator);
    }
    if (controller != nullptr)
        controller->Release();
    delete[] path;
    // Must come before the name is freed, because the lookup key is made from it.
    ForgetFirstOfName(this, false);
    delete[] name;
    ReleaseSetNames();
    if (eventMap != nullptr) {
        for (auto& [set, block] : *eventMap) {
            for (AnimationEvent& event : block.events) {
                // A sound event owns one reference to its sound. For other kinds the value is a
                // number from the file and must not be released.
                if (event.pair.kind == kSoundEvent && event.pair.value != nullptr)
                    static_cast<DSSound*>(event.pair.value)->Release();
            }
        }
        delete eventMap;
    }
    delete handler;
    std::free(userBlock);
    EraseLastOf(g_ObjectList, this);
}

int D3DObject::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const int remaining = --refCount;
    if (remaining == 0)
        delete this;
    return remaining;
}

// The entry is dropped under the old name before the change and checked again under the new one
// after it. The text must not point into the present name, which is freed before the copy is made.
HRESULT D3DObject::SetName(const char* text)
{
    ScopedLock lock(g_XFileLock);
    ForgetFirstOfName(this, false);
    delete[] name;
    name = D3D_CopyString(text);
    ForgetFirstOfName(this, true);
    return name != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Events are assigned only after a successful load, since AssignEvent rebuilds the sets of the
// controller that the load created. A model without animation has no controller and skips it.
HRESULT D3DObject::Load(const char* filePath, DWORD meshOptions)
{
    HRESULT result = LoadObject(filePath, meshOptions);
    if (SUCCEEDED(result) && controller != nullptr)
        result = AssignEvent();
    return FAILED(result) ? LogFailure("D3DObject::Load", result) : result;
}

HRESULT D3DObject::LoadObject(const char* filePath, DWORD meshOptions)
{
    DWORD size = 0;
    void* data = ReadDataFile(filePath, &size, 0, nullptr);
    if (data == nullptr)
        return LogFailure("D3DObject::LoadObject", E_FAIL);
    delete[] path;
    // The path is stored before parsing so that messages logged during the load can name the file.
    path = D3D_CopyString(filePath);
    AllocateHierarchy allocator(this);
    D3DObjLoadUserData loader(this);
    allocator.LoadMaterialNames(data, size);
    IDirect3DDevice9* device = g_D3DApplication != nullptr ? g_D3DApplication->m_device : nullptr;
    D3DXFRAME* loadedRoot = nullptr;
    HRESULT result = D3DXLoadMeshHierarchyFromXInMemory(data, size, meshOptions, device, &allocator, &loader,
                                                        &loadedRoot, &controller);
    LocalFree(data);
    if (FAILED(result)) {
        LogPrintf("%s: %s", filePath, XFileLoadError());
        return LogFailure("D3DObject::LoadObject", result);
    }
    // The root must be set before SetupBones, which searches for every bone from the root and not
    // from the frame it is visiting. On failure the tree stays with the object and is freed by its
    // destructor.
    root = static_cast<XFrame*>(loadedRoot);
    result = SetupBones(root);
    if (FAILED(result))
        return LogFailure("D3DObject::LoadObject", result);
    // A name given before the load is kept; otherwise the file part of the path becomes the name
    // by which D3D_FindObject finds the model.
    if (name == nullptr)
        SetName(D3D_FilePart(filePath));
    if (controller != nullptr && setNames == nullptr)
        ReadSetNames();
    return S_OK;
}

// Points each bone of every skinned container at its frame's combined matrix.
HRESULT D3DObject::SetupBones(D3DXFRAME* frame)
{
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        for (auto* container = static_cast<XMeshContainer*>(frame->pMeshContainer); container != nullptr;
             container = static_cast<XMeshContainer*>(container->pNextMeshContainer)) {
            ID3DXSkinInfo* skin = container->pSkinInfo;
            for (DWORD bone = 0; skin != nullptr && bone < skin->GetNumBones(); ++bone) {
                auto* boneFrame = static_cast<XFrame*>(D3DXFrameFind(root, skin->GetBoneName(bone)));
                if (boneFrame == nullptr) {
                    LogPrintf("%s: no frame for the bone %s", path != nullptr ? path : "(no path)",
                              skin->GetBoneName(bone) != nullptr ? skin->GetBoneName(bone) : "(no name)");
                    return E_FAIL;
                }
                // The address is stored, not the matrix. UpdateFrames rewrites the matrices in
                // place, so the bones follow without being linked again, for as long as the frames
                // live.
                container->boneMatrices[bone] = &boneFrame->CombinedTransformationMatrix;
            }
        }
        const HRESULT result = SetupBones(frame->pFrameFirstChild);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

// setCount is the length of the present array, so it must not change before this has run.
void D3DObject::ReleaseSetNames()
{
    for (UINT i = 0; setNames != nullptr && i < setCount; ++i)
        delete[] setNames[i];
    delete[] setNames;
    setNames = nullptr;
}

// Entry i is the name of the controller's set i. FindAnimationSet returns such an index for
// SetAnimation, so the names must be read again whenever sets are registered anew.
void D3DObject::ReadSetNames()
{
    ReleaseSetNames();
    setCount = controller->GetNumAnimationSets();
    setNames = new char*[setCount];
    for (UINT i = 0; i < setCount; ++i) {
        ID3DXKeyframedAnimationSet* set = nullptr;
        controller->GetAnimationSet(i, &set);
        setNames[i] = D3D_CopyString(set->GetName());
        // GetAnimationSet added a reference, which is returned once the name is copied.
        set->Release();
    }
}

// The order matters: the animation writes the frames' local matrices, the world matrix is the
// parent of the root, and UpdateFrames combines both. Code that changes position, scale or
// rotation must set kTransformChanged, or the world matrix stays as it was.
void D3DObject::Update(double dt)
{
    // With the flag set, even dt = 0 goes through, so a newly chosen animation shows its pose
    // while time stands still.
    if (controller != nullptr && (dt > 0 || (flags & kAnimationChanged) != 0)) {
        AdvanceTime(dt);
        flags = (flags & ~kAnimationChanged) | kFramesDirty;
    }
    if ((flags & kTransformChanged) != 0) {
        UpdateWorldMatrix();
        flags = (flags & ~kTransformChanged) | kFramesDirty;
    }
    if ((flags & kFramesDirty) != 0) {
        UpdateFrames();
        flags &= ~kFramesDirty;
    }
}

// Whole 1/30 s steps, then the rest, so that event keys fire in order even
// across a long frame. The object's own clock moves along, so that
// GetAnimationTime tells where the animation is.
void D3DObject::AdvanceTime(double dt)
{
    if (controller == nullptr)
        return;
    time += dt;
    // For dt = 0.08 this gives two steps of 1/30 s and a rest of about 0.0133 s.
    const double remainder = std::fmod(dt, kStep);
    const int steps = static_cast<int>((dt - remainder) / kStep);
    for (int i = 0; i < steps; ++i)
        controller->AdvanceTime(kStep, handler);
    // Runs even when the rest is 0, which is how a call with dt = 0 still writes a pose.
    controller->AdvanceTime(remainder, handler);
}

void D3DObject::UpdateWorldMatrix()
{
    D3DXMATRIX scaling, turnY, turnX, turnZ, translation;
    D3DXMatrixScaling(&scaling, scale[0], scale[1], scale[2]);
    D3DXMatrixRotationY(&turnY, rotation[1]);
    D3DXMatrixRotationX(&turnX, rotation[0]);
    D3DXMatrixRotationZ(&turnZ, rotation[2]);
    D3DXMatrixTranslation(&translation, position[0], position[1], position[2]);
    // Read from left to right: the base matrix, scaling, the turns about Y, X and Z, then the
    // move. Translation comes last so that the position is neither scaled nor turned.
    world = baseMatrix * scaling * turnY * turnX * turnZ * translation;
}

void D3DObject::UpdateFrames() { CombineFrames(root, world); }

HRESULT D3D_LoadObject(const char* path, D3DObject** out, DWORD meshOptions)
{
    *out = new D3DObject;
    // On success the caller owns the object's first reference. On failure that reference is
    // released here, which deletes the object.
    const HRESULT result = (*out)->Load(path, meshOptions);
    if (FAILED(result)) {
        (*out)->Release();
        *out = nullptr;
    }
    return result;
}

// The first hit for a name walks the list and notes the object; later calls answer from the map. A
// name that is not found is not noted, so each such call walks the whole list.
D3DObject* D3D_FindObject(const char* name)
{
    if (name == nullptr)
        return nullptr;
    ScopedLock lock(g_XFileLock);
    std::string key = NameKey(name);
    if (const auto found = g_FirstOfName.find(key); found != g_FirstOfName.end())
        return found->second;
    for (D3DObject* object : g_ObjectList) {
        if (object->name != nullptr && lstrcmpiA(object->name, name) == 0) {
            g_FirstOfName.emplace(std::move(key), object);
            return object;
        }
    }
    return nullptr;
}
