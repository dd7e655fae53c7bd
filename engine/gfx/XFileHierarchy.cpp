/*
 * Builds the frames and mesh containers that D3DX asks for while it loads an X file, and frees
 * them again. LoadMaterialNames has to run before that load for its names to count: it gathers one
 * record of material names per mesh, and CreateMeshContainer lays them over the names found in the
 * texture file names. A skinned mesh is kept as the original plus a managed clone. A container
 * joins one global list as soon as it is allocated and leaves it when its last reference goes, so
 * even a half-built one must end in DestroyMeshContainer.
 */
#include "engine/gfx/XFileHierarchy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/system/ListErase.h"
#include "engine/system/Lock.h"
#include "engine/system/ResultLog.h"
#include "platform/win32/Strings.h"

// Held while g_MeshContainers is changed and while a container is torn down; it must be
// initialised before the first container is created.
CRITICAL_SECTION g_XFileLock;

namespace {

std::vector<XMeshContainer*> g_MeshContainers;

// The template of the program's own material names inside a mesh.
constexpr char kMaterialNameTemplate[] =
    "xof 0303txt 0032\ntemplate MeshMaterialName {\n <56DCD338-AB4D-44ec-BF4A-7E451592FBDC>\n DWORD nMaterials;\n"
    " array STRING names[nMaterials];\n}";

// Standard template GUIDs the pre-pass walks by.
constexpr GUID kMeshGuid = {0x3D82AB44, 0x62DA, 0x11cf, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
constexpr GUID kMaterialGuid = {0x3D82AB4D, 0x62DA, 0x11cf, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
constexpr GUID kFrameGuid = {0x3D82AB46, 0x62DA, 0x11cf, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
constexpr GUID kMaterialListGuid = {0xF6F23F42, 0x7686, 0x11cf, {0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3}};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

} // namespace

// The result points into path: the part after the last separator, the whole path without one, or
// an empty string when the path ends in one.
const char* D3D_FilePart(const char* path)
{
    // By characters: the trail byte of a double-byte character may be '\\'.
    const char* part = path;
    for (const char* c = path; *c != '\0'; c = CharNextA(c)) {
        if (*c == '\\' || *c == '/')
            part = c + 1;
    }
    return part;
}

namespace {

std::string NameOf(ID3DXFileData* data)
{
    // The first call asks only for the size, which counts the NUL; the resize at the end drops it
    // again.
    SIZE_T size = 0;
    data->GetName(nullptr, &size);
    std::string name(size, '\0');
    data->GetName(name.data(), &size);
    name.resize(size > 0 ? size - 1 : 0);
    return name;
}

// "wood#Door.png" is the texture "wood.png" of the material "Door";
// "#Glass.png" names the material "Glass" and has no texture.
void SplitTextureName(const std::string& file, std::string* texture, std::string* material)
{
    const size_t hash = file.find('#');
    // Without a '#' the material string is left as it was, so the caller passes in an empty one.
    if (hash == std::string::npos) {
        *texture = file;
        return;
    }
    const std::string behind = file.substr(hash + 1);
    // The last dot after the '#' counts; without a dot, "wood#Door" gives the texture "wood" and
    // the material "Door".
    const size_t dot = behind.rfind('.');
    *material = behind.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : behind.substr(dot);
    *texture = hash == 0 ? "" : file.substr(0, hash) + extension;
}

// Where the last `length` bytes of name begin, when that is the start of a
// character: a suffix never begins on the trail byte of a double-byte one.
const char* SuffixStart(const char* name, size_t length)
{
    const size_t size = std::strlen(name);
    if (length > size)
        return nullptr;
    const char* wanted = name + (size - length);
    const char* c = name;
    // Whether a byte is a trail byte shows only when walking from the start. If wanted lies inside
    // a character, c steps past it and the result is null.
    while (c < wanted)
        c = CharNextA(c);
    return c == wanted ? c : nullptr;
}

} // namespace

// This is the live list, returned without taking the lock; creating or freeing a container changes
// it and can invalidate iterators.
const std::vector<XMeshContainer*>& MeshContainers() { return g_MeshContainers; }

// Allocated with new[], so the owner frees it with delete[], as DestroyFrame and
// DestroyMeshContainer do; null stays null.
char* D3D_CopyString(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

XFrame* D3D_FindFrame(D3DXFRAME* frame, const char* name, bool bySuffix)
{
    if (frame == nullptr || name == nullptr)
        return nullptr;
    if (frame->Name != nullptr) {
        const char* compared = bySuffix ? SuffixStart(frame->Name, std::strlen(name)) : frame->Name;
        if (compared != nullptr && lstrcmpiA(compared, name) == 0)
            return static_cast<XFrame*>(frame);
    }
    // Siblings, with their subtrees, come before this frame's own children, which decides between
    // equal names.
    if (XFrame* found = D3D_FindFrame(frame->pFrameSibling, name, bySuffix))
        return found;
    return D3D_FindFrame(frame->pFrameFirstChild, name, bySuffix);
}

XMeshContainer* AllocateHierarchy::NewContainer()
{
    // The braces null the pointers inherited from D3DXMESHCONTAINER, which DestroyMeshContainer
    // tests when a load stops halfway.
    auto* container = new XMeshContainer{};
    ScopedLock lock(g_XFileLock);
    g_MeshContainers.push_back(container);
    return container;
}

HRESULT AllocateHierarchy::CreateFrame(const char* name, D3DXFRAME** frame)
{
    auto* created = new XFrame{};
    created->Name = D3D_CopyString(name);
    D3DXMatrixIdentity(&created->TransformationMatrix);
    D3DXMatrixIdentity(&created->CombinedTransformationMatrix);
    *frame = created;
    return S_OK;
}

HRESULT AllocateHierarchy::CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                               const D3DXMATERIAL* materials, const void*, DWORD numMaterials,
                                               const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                                               D3DXMESHCONTAINER** out)
{
    *out = nullptr;
    // GetFVF returns 0 for a vertex layout that no FVF code can describe; such a mesh is refused,
    // as the skinned path below clones by FVF.
    if (meshData->Type != D3DXMESHTYPE_MESH || meshData->pMesh == nullptr || meshData->pMesh->GetFVF() == 0)
        return LogFailure("AllocateHierarchy::CreateMeshContainer", E_FAIL);
    XMeshContainer* container = NewContainer();
    container->Name = D3D_CopyString(name);
    container->NumMaterials = numMaterials;
    // This must come before ApplyMaterialNames, which replaces entries of the materialNames array
    // allocated here.
    HRESULT result = LoadMaterials(container, materials);
    if (SUCCEEDED(result)) {
        ApplyMaterialNames(container);
        ID3DXMesh* mesh = meshData->pMesh;
        // One entry per triangle edge: 100 faces need 300.
        const DWORD adjacencyCount = mesh->GetNumFaces() * 3;
        container->pAdjacency = new DWORD[adjacencyCount];
        std::copy(adjacency, adjacency + adjacencyCount, container->pAdjacency);
        container->MeshData.Type = D3DXMESHTYPE_MESH;
        mesh->AddRef();
        container->MeshData.pMesh = mesh;
    }
    if (SUCCEEDED(result) && skinInfo != nullptr) {
        skinInfo->AddRef();
        container->pSkinInfo = skinInfo;
        container->originalMesh = container->MeshData.pMesh;
        // The reference taken above now belongs to originalMesh. Clearing pMesh keeps a failed
        // clone from leaving the same mesh in both fields, which DestroyMeshContainer would
        // release twice.
        container->MeshData.pMesh = nullptr;
        IDirect3DDevice9* device = nullptr;
        container->originalMesh->GetDevice(&device);
        result = container->originalMesh->CloneMeshFVF(D3DXMESH_MANAGED, container->originalMesh->GetFVF(), device,
                                                       &container->MeshData.pMesh);
        if (device != nullptr)
            device->Release();
        if (SUCCEEDED(result)) {
            // With a null table the call returns only the count, which sizes the array for the
            // second call.
            container->MeshData.pMesh->GetAttributeTable(nullptr, &container->attributeCount);
            container->attributeTable = new D3DXATTRIBUTERANGE[container->attributeCount];
            container->MeshData.pMesh->GetAttributeTable(container->attributeTable, &container->attributeCount);
            // One null pointer per bone; the container owns this array but not the matrices, as
            // DestroyMeshContainer frees only the array.
            container->boneMatrices = new D3DXMATRIX*[skinInfo->GetNumBones()]();
        }
    }
    if (FAILED(result)) {
        LogFailure("AllocateHierarchy::CreateMeshContainer", result);
        DestroyMeshContainer(container);
        return result;
    }
    *out = container;
    return S_OK;
}

HRESULT AllocateHierarchy::LoadMaterials(XMeshContainer* container, const D3DXMATERIAL* materials)
{
    const DWORD count = container->NumMaterials;
    container->pMaterials = new D3DXMATERIAL[count];
    container->materialNames = new char*[count]();
    container->textures = new D3DTexture*[count]();
    container->lateDraw = new int[count]();
    const char* ownerPath = m_owner != nullptr ? m_owner->path : nullptr;
    for (DWORD i = 0; i < count; ++i) {
        D3DXMATERIAL& material = container->pMaterials[i];
        material = materials[i];
        // X file materials carry no ambient colour, so the diffuse one stands in for it.
        material.MatD3D.Ambient = material.MatD3D.Diffuse;
        // The copied pointer belongs to the caller; left in place, DestroyMeshContainer would
        // delete[] it.
        material.pTextureFilename = nullptr;
        if (materials[i].pTextureFilename == nullptr)
            continue;
        std::string textureFile, materialName;
        SplitTextureName(D3D_FilePart(materials[i].pTextureFilename), &textureFile, &materialName);
        if (!materialName.empty())
            container->materialNames[i] = D3D_CopyString(materialName.c_str());
        if (textureFile.empty())
            continue;
        // For the owner "models/a.x" and the texture "wood.png" this is "models/wood.png"; a
        // folder in the material's own texture path was dropped above.
        const std::string texturePath =
            ownerPath != nullptr ? std::string(ownerPath, D3D_FilePart(ownerPath)) + textureFile : textureFile;
        // A failed texture leaves its slot null and the mesh still loads. A leading '@' stays part
        // of the file name and sets lateDraw.
        if (SUCCEEDED(D3D_LoadTexture(texturePath.c_str(), &container->textures[i], 0, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, 1, 0)))
            container->lateDraw[i] = textureFile[0] == '@' ? 1 : 0;
        else
            container->textures[i] = nullptr;
    }
    return S_OK;
}

// Names from the pre-pass: the record of this mesh, else the first, when
// its count matches the materials. An unnamed material keeps the name its
// texture file gave it.
void AllocateHierarchy::ApplyMaterialNames(XMeshContainer* container) const
{
    if (m_materialNameList.empty())
        return;
    const MaterialNameRecord* record = &m_materialNameList.front();
    for (const MaterialNameRecord& candidate : m_materialNameList) {
        if (container->Name != nullptr && lstrcmpiA(candidate.name.c_str(), container->Name) == 0) {
            record = &candidate;
            break;
        }
    }
    // Names go by index, so with a different count they could land on the wrong materials; the
    // names from the texture files then stand.
    if (record->names.size() != container->NumMaterials)
        return;
    for (DWORD i = 0; i < container->NumMaterials; ++i) {
        if (record->names[i].empty())
            continue;
        delete[] container->materialNames[i];
        container->materialNames[i] = D3D_CopyString(record->names[i].c_str());
    }
}

// Frees this one frame; its siblings and children are left to the caller.
HRESULT AllocateHierarchy::DestroyFrame(D3DXFRAME* frame)
{
    delete[] frame->Name;
    delete static_cast<XFrame*>(frame);
    return S_OK;
}

HRESULT AllocateHierarchy::DestroyMeshContainer(D3DXMESHCONTAINER* base)
{
    auto* container = static_cast<XMeshContainer*>(base);
    // Only the call that uses up the last reference frees anything; earlier ones just count down
    // and report success.
    if (--container->refCount > 0)
        return S_OK;
    ScopedLock lock(g_XFileLock);
    if (container->MeshData.pMesh != nullptr)
        container->MeshData.pMesh->Release();
    if (container->originalMesh != nullptr)
        container->originalMesh->Release();
    for (DWORD i = 0; i < container->NumMaterials; ++i) {
        if (container->pMaterials != nullptr)
            delete[] container->pMaterials[i].pTextureFilename;
        if (container->materialNames != nullptr)
            delete[] container->materialNames[i];
        if (container->textures != nullptr && container->textures[i] != nullptr)
            container->textures[i]->Release();
        if (container->secondTextures != nullptr && container->secondTextures[i] != nullptr)
            container->secondTextures[i]->Release();
    }
    delete[] container->materialNames;
    delete[] container->textures;
    delete[] container->secondTextures;
    delete[] container->lateDraw;
    delete[] container->attributeTable;
    if (container->pSkinInfo != nullptr)
        container->pSkinInfo->Release();
    // This block is released with free, so it must come from malloc, while the arrays around it
    // need new[].
    std::free(container->userBlock);
    delete[] container->boneMatrices;
    delete[] container->pMaterials;
    delete[] container->pAdjacency;
    delete[] container->Name;
    delete[] container->userText;
    // Unlisted before the delete and under the lock, so the list does not keep a pointer to freed
    // memory.
    EraseLastOf(g_MeshContainers, container);
    delete container;
    return S_OK;
}

HRESULT AllocateHierarchy::LoadMaterialNames(const void* data, DWORD size)
{
    ID3DXFile* file = nullptr;
    ID3DXFileEnumObject* objects = nullptr;
    HRESULT result = D3DXFileCreate(&file);
    if (SUCCEEDED(result))
        result = file->RegisterTemplates(kMaterialNameTemplate, sizeof(kMaterialNameTemplate) - 1);
    if (SUCCEEDED(result))
        result = file->CreateEnumObject(data, size, &objects);
    // Starts over with one unnamed record, so names of an earlier file go away and the walk has a
    // place for materials met before the first mesh.
    m_materialNameList.assign(1, MaterialNameRecord{});
    SIZE_T count = 0;
    if (SUCCEEDED(result))
        objects->GetChildren(&count);
    for (SIZE_T i = 0; SUCCEEDED(result) && i < count; ++i) {
        ID3DXFileData* child = nullptr;
        result = objects->GetChild(i, &child);
        if (SUCCEEDED(result)) {
            result = WalkMaterialNames(child);
            child->Release();
        }
    }
    if (objects != nullptr)
        objects->Release();
    if (file != nullptr)
        file->Release();
    return FAILED(result) ? LogFailure("AllocateHierarchy::LoadMaterialNames", result) : S_OK;
}

HRESULT AllocateHierarchy::WalkMaterialNames(ID3DXFileData* data)
{
    GUID type;
    data->GetType(&type);
    if (SameGuid(type, kMeshGuid)) {
        m_materialNameList.push_back({NameOf(data), {}});
    } else if (SameGuid(type, kMaterialGuid) && !m_materialNameList.empty()) {
        // A material outside any mesh names nothing.
        MaterialNameRecord& last = m_materialNameList.back();
        std::string name = NameOf(data);
        const auto& first = m_materialNameList.front().names;
        // An unnamed material takes the name at the same position in the first record: if that
        // holds Door and Glass, a mesh's second material, when unnamed, becomes Glass.
        if (name.empty() && first.size() >= last.names.size() + 1)
            name = first[last.names.size()];
        last.names.push_back(std::move(name));
    }
    // Materials are looked for only below frames, meshes and material lists; other objects are not
    // entered.
    if (!SameGuid(type, kFrameGuid) && !SameGuid(type, kMeshGuid) && !SameGuid(type, kMaterialListGuid))
        return S_OK;
    SIZE_T count = 0;
    data->GetChildren(&count);
    for (SIZE_T i = 0; i < count; ++i) {
        ID3DXFileData* child = nullptr;
        // A child that cannot be opened is skipped here, while at the top level it ends the pass
        // with an error.
        if (FAILED(data->GetChild(i, &child)))
            continue;
        const HRESULT result = WalkMaterialNames(child);
        child->Release();
        if (FAILED(result))
            return result;
    }
    return S_OK;
}
