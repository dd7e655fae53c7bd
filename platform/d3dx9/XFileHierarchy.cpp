/*
 * Builds a tree of frames and meshes from an X file in memory, using the caller's allocator, then
 * attaches its animations. The data is parsed first; HierarchyLoader then walks the top-level
 * objects, recursing through nested frames and linking each frame and container into the tree as
 * soon as it exists. Objects it does not handle itself can go to the user data callbacks. The
 * controller comes last because it needs the number of frames and their matrices. On failure the
 * partly built tree is destroyed from its root, and the reason stays in a per-thread string.
 */
#include <cstring>
#include <functional>

#include "platform/d3d9/D3D9Results.h"
#include "platform/d3dx9/D3DX9Anim.h"
#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/d3dx9/D3DX9Results.h"
#include "platform/d3dx9/XFileAnimation.h"
#include "platform/d3dx9/XFileData.h"
#include "platform/d3dx9/XFileMesh.h"
#include "platform/d3dx9/XFileReader.h"

namespace {

using xfile::Object;
using xfile::TypeName;

// Cleared at the start of each load and kept per thread, so loads on different threads do not
// overwrite each other's reason.
thread_local std::string t_loadError;

// Children of a mesh with these types are not offered to LoadMeshChildData.
bool IsMeshPart(const std::string& type)
{
    static const char* const kParts[] = {"MeshNormals",  "MeshTextureCoords", "MeshVertexColors",
                                         "MeshMaterialList", "SkinWeights",   "XSkinMeshHeader",
                                         "VertexDuplicationIndices", "DeclData"};
    for (const char* part : kParts) {
        if (type == part)
            return true;
    }
    return false;
}

// Good for one Load only, since the root and the frame count build up in its fields.
class HierarchyLoader {
public:
    HierarchyLoader(std::shared_ptr<const xfile::File> file, DWORD options, IDirect3DDevice9* device,
                    ID3DXAllocateHierarchy* allocator, ID3DXLoadUserData* userData)
        : m_file(std::move(file)), m_options(options), m_device(device), m_allocator(allocator),
          m_userData(userData)
    {
    }

    HRESULT Load(D3DXFRAME** root, ID3DXAnimationController** controller);

private:
    // The first reason is kept, as it lies nearest the cause; later calls only pass the result on.
    HRESULT Fail(HRESULT result, const std::string& reason)
    {
        if (t_loadError.empty())
            t_loadError = reason;
        return result;
    }
    HRESULT AddTopLevel(D3DXFRAME* frame);
    HRESULT LoadFrame(const Object& object, D3DXFRAME** out);
    HRESULT LoadMesh(const Object& object, D3DXFRAME* frame);
    HRESULT UserData(const Object& object, const std::function<HRESULT(ID3DXFileData*)>& call);

    std::shared_ptr<const xfile::File> m_file;
    DWORD m_options;
    IDirect3DDevice9* m_device;
    ID3DXAllocateHierarchy* m_allocator;
    ID3DXLoadUserData* m_userData;
    // The first top-level frame; the others hang from it as siblings.
    D3DXFRAME* m_root = nullptr;
    // Frames made so far, nested ones included; it becomes the controller's capacity for outputs.
    UINT m_frames = 0;
};

HRESULT HierarchyLoader::Load(D3DXFRAME** root, ID3DXAnimationController** controller)
{
    HRESULT result = D3D_OK;
    for (const auto& object : m_file->objects) {
        // Tested at the top so that the object which failed has its frame linked before the loop
        // ends.
        if (FAILED(result))
            break;
        const std::string& type = object->type->name;
        if (type == "Frame") {
            D3DXFRAME* frame = nullptr;
            result = LoadFrame(*object, &frame);
            // Linked even when LoadFrame failed further down, because the cleanup below reaches
            // only what hangs from m_root.
            if (frame != nullptr)
                AddTopLevel(frame);
        } else if (type == "Mesh") {
            // A mesh outside any frame gets an unnamed frame of its own.
            D3DXFRAME* frame = nullptr;
            result = m_allocator->CreateFrame(nullptr, &frame);
            if (SUCCEEDED(result)) {
                ++m_frames;
                AddTopLevel(frame);
                result = LoadMesh(*object, frame);
            }
        } else if (type != "AnimationSet" && type != "AnimTicksPerSecond" && type != "Header" &&
                   type != "Material" && m_userData != nullptr) {
            result = UserData(*object, [this](ID3DXFileData* data) { return m_userData->LoadTopLevelData(data); });
        }
    }
    ID3DXAnimationController* animations = nullptr;
    // A file that holds only animations or materials parses well but gives no tree, so it is
    // refused.
    if (SUCCEEDED(result) && m_root == nullptr)
        result = Fail(D3DXERR_INVALIDDATA, "no frame and no mesh");
    // Has to follow the loop, since m_frames is complete only then.
    if (SUCCEEDED(result)) {
        std::string error;
        if (!BuildAnimationController(*m_file, m_frames, &animations, error))
            result = Fail(D3DXERR_INVALIDDATA, error);
    }
    // A file without animation sets leaves the controller null, which is not an error.
    if (SUCCEEDED(result) && animations != nullptr)
        result = D3DXFrameRegisterNamedMatrices(m_root, animations);
    // The controller goes before the frames because its outputs point at their matrices. *root is
    // not written on failure.
    if (FAILED(result)) {
        if (animations != nullptr)
            animations->Release();
        D3DXFrameDestroy(m_root, m_allocator);
        return result;
    }
    *root = m_root;
    // A caller who passes no place for the controller does not get it, so it is released here.
    if (controller != nullptr)
        *controller = animations;
    else if (animations != nullptr)
        animations->Release();
    return D3D_OK;
}

// Walks to the end of the chain so that frames keep the order of the file. The allocator has to
// deliver a frame with a null sibling for the chain to end.
HRESULT HierarchyLoader::AddTopLevel(D3DXFRAME* frame)
{
    D3DXFRAME** link = &m_root;
    while (*link != nullptr)
        link = &(*link)->pFrameSibling;
    *link = frame;
    return D3D_OK;
}

// The frame is handed out as soon as it exists, so that a failure further
// down still finds it to destroy.
HRESULT HierarchyLoader::LoadFrame(const Object& object, D3DXFRAME** out)
{
    // A frame without a name gets null, not an empty string, so D3DXFrameFind and the registration
    // of matrices pass it over.
    HRESULT result = m_allocator->CreateFrame(object.name.empty() ? nullptr : object.name.c_str(), out);
    if (FAILED(result))
        return Fail(result, "a frame cannot be made");
    ++m_frames;
    D3DXFRAME* frame = *out;
    // The address of the link to fill next: first the parent's child pointer, then the sibling
    // pointer of the newest child. Each child is thus in the tree before its own contents are
    // loaded.
    D3DXFRAME** nextChild = &frame->pFrameFirstChild;
    for (const auto& child : object.children) {
        const Object& part = child->Resolved();
        const std::string& type = part.type->name;
        if (type == "FrameTransformMatrix") {
            xfile::Reader reader(part);
            const D3DXMATRIX matrix = reader.Matrix();
            if (!reader.Ok())
                return Fail(D3DXERR_INVALIDDATA, "frame " + object.name + ": matrix cut short");
            // A frame without this object keeps the matrix the allocator gave it.
            frame->TransformationMatrix = matrix;
        } else if (type == "Frame" && child->target == nullptr) {
            // Only frames nested in place are loaded; a reference to a frame is skipped, since
            // following it would put the same frame in the tree twice.
            result = LoadFrame(part, nextChild);
            // Moves on only if a frame was made; after a failure inside it, the child is still
            // linked and gets destroyed with the rest.
            if (*nextChild != nullptr)
                nextChild = &(*nextChild)->pFrameSibling;
        } else if (type == "Mesh") {
            // A mesh may also be a reference, in which case it is built again for each frame that
            // names it.
            result = LoadMesh(part, frame);
        } else if (m_userData != nullptr && child->target == nullptr) {
            result = UserData(part, [&](ID3DXFileData* data) { return m_userData->LoadFrameChildData(frame, data); });
        }
        // One test serves the branches above; the parts already linked are left to Load to
        // destroy.
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

HRESULT HierarchyLoader::LoadMesh(const Object& object, D3DXFRAME* frame)
{
    LoadedMesh loaded;
    std::string error;
    if (!BuildMesh(object, m_options, m_device, loaded, error))
        return Fail(D3DXERR_INVALIDDATA, error);
    D3DXMESHDATA data{D3DXMESHTYPE_MESH, loaded.mesh};
    D3DXMESHCONTAINER* container = nullptr;
    // The null argument is for effect instances, which are not supplied. The material count is
    // passed on even when it is 0.
    HRESULT result = m_allocator->CreateMeshContainer(
        object.name.empty() ? nullptr : object.name.c_str(), &data, loaded.materials.data(), nullptr,
        static_cast<DWORD>(loaded.materials.size()), loaded.adjacency.data(), loaded.skin, &container);
    if (FAILED(result))
        return Fail(result, "mesh " + object.name + ": the container cannot be made");
    // Appended at the end, so several meshes in one frame keep their order. Linking before the
    // callbacks below lets a failure there still find the container to destroy.
    D3DXMESHCONTAINER** link = &frame->pMeshContainer;
    while (*link != nullptr)
        link = &(*link)->pNextMeshContainer;
    *link = container;
    for (const auto& child : object.children) {
        const Object& part = child->Resolved();
        // Mesh parts are skipped, as is everything when there is no user data receiver.
        if (IsMeshPart(part.type->name) || m_userData == nullptr)
            continue;
        result = UserData(part, [&](ID3DXFileData* data) { return m_userData->LoadMeshChildData(container, data); });
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}

// The wrapper is released right after the callback, so a receiver that wants to keep the data has
// to take a reference of its own.
HRESULT HierarchyLoader::UserData(const Object& object, const std::function<HRESULT(ID3DXFileData*)>& call)
{
    ID3DXFileData* data = WrapFileData(m_file, object);
    const HRESULT result = call(data);
    data->Release();
    // Success codes other than D3D_OK are passed on unchanged.
    return FAILED(result) ? Fail(result, "the data object " + object.type->name + " was refused") : result;
}

// Recurses into children but loops over siblings, so the depth of the stack follows the nesting,
// not the number of frames. Children and containers go before the frame that holds them.
void DestroyFrame(D3DXFRAME* frame, ID3DXAllocateHierarchy* allocator)
{
    while (frame != nullptr) {
        // Sibling and next container are read first, because the allocator may free the memory
        // they stand in.
        D3DXFRAME* sibling = frame->pFrameSibling;
        DestroyFrame(frame->pFrameFirstChild, allocator);
        for (D3DXMESHCONTAINER* container = frame->pMeshContainer; container != nullptr;) {
            D3DXMESHCONTAINER* next = container->pNextMeshContainer;
            allocator->DestroyMeshContainer(container);
            container = next;
        }
        allocator->DestroyFrame(frame);
        frame = sibling;
    }
}

} // namespace

// The pointer belongs to the calling thread's string and holds until that thread's next load.
const char* XFileLoadError() { return t_loadError.c_str(); }

HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocator, ID3DXLoadUserData* userData,
                                           D3DXFRAME** root, ID3DXAnimationController** controller)
{
    // Cleared before the arguments are checked, so a refused call does not show the reason of an
    // earlier one.
    t_loadError.clear();
    if (data == nullptr || allocator == nullptr || root == nullptr)
        return D3DERR_INVALIDCALL;
    auto file = std::make_shared<xfile::File>();
    // Only the standard templates are supplied here; those registered with an ID3DXFile object
    // play no part. The parser writes its reason straight into the thread's string.
    if (!xfile::Parse(data, size, {&xfile::StandardTemplates()}, *file, t_loadError))
        return D3DXERR_INVALIDDATA;
    return HierarchyLoader(std::move(file), options, device, allocator, userData).Load(root, controller);
}

// Siblings of the root are destroyed along with it, and a null root is accepted with nothing to
// do.
HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* allocator)
{
    if (allocator == nullptr)
        return D3DERR_INVALIDCALL;
    DestroyFrame(root, allocator);
    return D3D_OK;
}

// Searches depth first: a frame, then what lies below it, then its next sibling. If A holds B and
// C follows A, the order is A, B, C, and the first exact match wins. A null name finds nothing.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* root, const char* name)
{
    for (const D3DXFRAME* frame = root; frame != nullptr && name != nullptr; frame = frame->pFrameSibling) {
        if (frame->Name != nullptr && std::strcmp(frame->Name, name) == 0)
            return const_cast<D3DXFRAME*>(frame);
        if (D3DXFRAME* found = D3DXFrameFind(frame->pFrameFirstChild, name))
            return found;
    }
    return nullptr;
}

HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* root, ID3DXAnimationController* controller)
{
    if (controller == nullptr)
        return D3DERR_INVALIDCALL;
    // Only frames that some set animates take an output.
    const UINT sets = controller->GetNumAnimationSets();
    // A std::function, because the lambda has to call itself by name.
    std::function<HRESULT(D3DXFRAME*)> visit = [&](D3DXFRAME* frame) -> HRESULT {
        for (; frame != nullptr; frame = frame->pFrameSibling) {
            bool animated = false;
            // Stops at the first set that animates the name; unnamed frames are not looked up.
            // GetAnimationSet hands out a reference each time, hence the release in the loop.
            for (UINT i = 0; frame->Name != nullptr && i < sets && !animated; ++i) {
                ID3DXKeyframedAnimationSet* set;
                UINT index;
                controller->GetAnimationSet(i, &set);
                animated = SUCCEEDED(set->GetAnimationIndexByName(frame->Name, &index));
                set->Release();
            }
            if (animated) {
                // The controller is given the address of the frame's own matrix, so the frame has
                // to outlive the controller's use of it.
                const HRESULT result = controller->RegisterAnimationOutput(frame->Name, &frame->TransformationMatrix);
                if (FAILED(result))
                    return result;
            }
            // Children are visited whether or not their parent is animated.
            const HRESULT result = visit(frame->pFrameFirstChild);
            if (FAILED(result))
                return result;
        }
        return D3D_OK;
    };
    // Starts at the root and takes in its siblings; a null root succeeds with nothing registered.
    return visit(root);
}
