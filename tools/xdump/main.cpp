// xdump FILE: prints an X-file model as the game loads it: the frame tree
// with each frame's translation, meshes with their counts and bones, the
// materials and the animation sets, or why the file is refused.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/D3DObject.h"
#include "engine/gfx/XFileUserData.h"

namespace {

// The game's allocator, keeping the texture file names it clears.
class DumpAllocator final : public ID3DXAllocateHierarchy {
public:
    explicit DumpAllocator(D3DObject* owner) : inner(owner) {}

    // Creation and destruction both go to inner, so whatever it allocates is also freed by it.
    HRESULT CreateFrame(const char* name, D3DXFRAME** frame) override { return inner.CreateFrame(name, frame); }
    HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const void* effects, DWORD numMaterials, const DWORD* adjacency,
                                ID3DXSkinInfo* skinInfo, D3DXMESHCONTAINER** container) override
    {
        const HRESULT result = inner.CreateMeshContainer(name, meshData, materials, effects, numMaterials,
                                                         adjacency, skinInfo, container);
        // Only a successful call leaves a container whose address can serve as the key.
        if (SUCCEEDED(result)) {
            // The entry is made even for a mesh with no materials, which PrintMesh relies on when
            // it looks the container up with at().
            std::vector<std::string>& names = textures[*container];
            // A null file name becomes an empty string instead of being skipped, so that index i
            // here stays the material's index. With names "a", null, "b", material 2 still finds
            // "b".
            for (DWORD i = 0; i < numMaterials; ++i)
                names.emplace_back(materials[i].pTextureFilename != nullptr ? materials[i].pTextureFilename : "");
        }
        return result;
    }
    HRESULT DestroyFrame(D3DXFRAME* frame) override { return inner.DestroyFrame(frame); }
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override
    {
        return inner.DestroyMeshContainer(container);
    }

    AllocateHierarchy inner;
    // Keyed by the container's address. The names are copied strings, as D3DX's material array
    // need not outlive the callback.
    std::map<const D3DXMESHCONTAINER*, std::vector<std::string>> textures;
};

// Names in an X file are optional, and passing null to printf's %s is undefined, so names coming
// from D3DX go through here.
const char* NameOf(const char* name)
{
    return name != nullptr ? name : "(no name)";
}

void PrintColour(const char* what, const D3DCOLORVALUE& colour)
{
    std::printf(" %s (%g, %g, %g, %g)", what, colour.r, colour.g, colour.b, colour.a);
}

void PrintMaterials(const XMeshContainer& mesh, const std::vector<std::string>& textures, int depth)
{
    for (DWORD i = 0; i < mesh.NumMaterials; ++i) {
        const D3DMATERIAL9& material = mesh.pMaterials[i].MatD3D;
        // The %*s with an empty string prints depth * 2 spaces: depth 3 indents by six.
        std::printf("%*smaterial %lu %s:", depth * 2, "", static_cast<unsigned long>(i),
                    NameOf(mesh.materialNames[i]));
        PrintColour("diffuse", material.Diffuse);
        PrintColour("specular", material.Specular);
        PrintColour("emissive", material.Emissive);
        // The index is tested before the element is read; a missing entry and an empty name both
        // print "(none)".
        std::printf(" power %g, texture %s\n", material.Power,
                    i < textures.size() && !textures[i].empty() ? textures[i].c_str() : "(none)");
    }
}

void PrintMesh(const XMeshContainer& mesh, const DumpAllocator& allocator, int depth)
{
    ID3DXMesh* drawn = mesh.MeshData.pMesh;
    std::printf("%*smesh %s: %lu vertices, %lu faces, %lu materials\n", depth * 2, "", NameOf(mesh.Name),
                static_cast<unsigned long>(drawn->GetNumVertices()), static_cast<unsigned long>(drawn->GetNumFaces()),
                static_cast<unsigned long>(mesh.NumMaterials));
    // at() throws if the container has no entry, so only meshes created through this same
    // allocator may be passed in.
    PrintMaterials(mesh, allocator.textures.at(&mesh), depth + 1);
    ID3DXSkinInfo* skin = mesh.pSkinInfo;
    // A mesh without skinning has no skin info. The null test comes first in the condition, so
    // GetNumBones is never called on it and no bone lines appear.
    for (DWORD bone = 0; skin != nullptr && bone < skin->GetNumBones(); ++bone)
        std::printf("%*sbone %lu %s: %lu vertices\n", (depth + 1) * 2, "", static_cast<unsigned long>(bone),
                    NameOf(skin->GetBoneName(bone)), static_cast<unsigned long>(skin->GetNumBoneInfluences(bone)));
}

// Siblings are followed by the loop at the same depth, children by recursion one level deeper. A
// null frame prints nothing, which ends the recursion at the leaves.
void PrintFrames(const D3DXFRAME* frame, const DumpAllocator& allocator, int depth)
{
    for (; frame != nullptr; frame = frame->pFrameSibling) {
        // Direct3D matrices multiply row vectors, so the translation sits in the fourth row. It is
        // relative to the parent frame, not to the model's origin.
        const D3DXMATRIX& m = frame->TransformationMatrix;
        std::printf("%*sframe %s: translation (%g, %g, %g)\n", depth * 2, "", NameOf(frame->Name), m._41, m._42,
                    m._43);
        // One frame can carry a chain of meshes. The downcast is valid only because the containers
        // come from the game's own allocator, so this function must not be given a tree built by
        // another one.
        for (const D3DXMESHCONTAINER* mesh = frame->pMeshContainer; mesh != nullptr; mesh = mesh->pNextMeshContainer)
            PrintMesh(*static_cast<const XMeshContainer*>(mesh), allocator, depth + 1);
        PrintFrames(frame->pFrameFirstChild, allocator, depth + 1);
    }
}

void PrintAnimationSets(ID3DXAnimationController* controller)
{
    // A model without animation leaves the controller null, and the loop then ends before its
    // first pass.
    for (UINT i = 0; controller != nullptr && i < controller->GetNumAnimationSets(); ++i) {
        ID3DXKeyframedAnimationSet* set = nullptr;
        if (FAILED(controller->GetAnimationSet(i, &set)))
            continue;
        std::printf("animation set %s: period %g s, %g ticks per second, %u animations, %u callback keys\n",
                    NameOf(set->GetName()), set->GetPeriod(), set->GetSourceTicksPerSecond(), set->GetNumAnimations(),
                    set->GetNumCallbackKeys());
        for (UINT a = 0; a < set->GetNumAnimations(); ++a) {
            // Starts as null so that a failed lookup prints "(no name)" and not a stray pointer.
            const char* name = nullptr;
            set->GetAnimationNameByIndex(a, &name);
            std::printf("  animation %s: %u scale, %u rotation, %u translation keys\n", NameOf(name),
                        set->GetNumScaleKeys(a), set->GetNumRotationKeys(a), set->GetNumTranslationKeys(a));
        }
        // GetAnimationSet added a reference, which is given back here, after the last use of names
        // that belong to the set.
        set->Release();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: xdump FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "xdump: cannot open %s\n", argv[1]);
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The object owns what is loaded; its bare name keeps textures unloaded.
    auto* object = new D3DObject();
    DumpAllocator allocator(object);
    D3DObjLoadUserData loader(object);
    const auto size = static_cast<DWORD>(bytes.size());
    // Comes before the D3DX load because that call runs the allocator's callbacks, and inner must
    // have these names by the time mesh containers are created.
    allocator.inner.LoadMaterialNames(bytes.data(), size);
    D3DXFRAME* root = nullptr;
    // The controller is stored straight into the object, while the frame tree goes through a
    // local, since the object's field has the derived type XFrame.
    const HRESULT result = D3DXLoadMeshHierarchyFromXInMemory(bytes.data(), size, D3DXMESH_MANAGED, nullptr,
                                                              &allocator, &loader, &root, &object->controller);
    if (FAILED(result)) {
        std::fprintf(stderr, "xdump: %s: %s\n", argv[1], XFileLoadError());
        // The failure path releases the object as well, after the error text has been printed.
        object->Release();
        return 1;
    }
    // Hands the tree to the object, so the Release at the end covers it too.
    object->root = static_cast<XFrame*>(root);
    PrintFrames(root, allocator, 0);
    PrintAnimationSets(object->controller);
    // Must stay after both print calls: they read the frames, meshes and controller the object
    // owns.
    object->Release();
    return 0;
}
