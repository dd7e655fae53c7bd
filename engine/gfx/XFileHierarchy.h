// The frames and mesh containers of loaded X-file models, and the D3DX
// allocation callbacks that make them: materials with their textures and
// names, skinned meshes prepared for software skinning.
#pragma once

#include <string>
#include <vector>

#include "platform/d3dx9/D3DX9Mesh.h"
#include "platform/win32/Sync.h"

class D3DObject;
class D3DTexture;

struct XFrame : D3DXFRAME {
    int refCount = 1;  // only the root's counts: the hierarchy goes at 0
    alignas(16) D3DXMATRIX CombinedTransformationMatrix;
};

struct XMeshContainer : D3DXMESHCONTAINER {
    int refCount = 1;
    char* userText = nullptr;
    int alpha = 255;
    std::vector<DWORD> originalColours;  // vertex colours before any alpha change
    char** materialNames = nullptr;
    D3DTexture** textures = nullptr;
    D3DTexture** secondTextures = nullptr;
    int* lateDraw = nullptr;  // 1 where the texture's file name begins with "@"
    void* userBlock = nullptr;
    int userValue = 0;
    ID3DXMesh* originalMesh = nullptr;  // skinned: the mesh as loaded
    DWORD attributeCount = 0;
    D3DXATTRIBUTERANGE* attributeTable = nullptr;
    D3DXMATRIX** boneMatrices = nullptr;  // per bone, its frame's combined matrix
};

// Guards the object list and the mesh-container list.
extern CRITICAL_SECTION g_XFileLock;
// Every live mesh container, in creation order.
const std::vector<XMeshContainer*>& MeshContainers();

class AllocateHierarchy final : public ID3DXAllocateHierarchy {
public:
    explicit AllocateHierarchy(D3DObject* owner) : m_owner(owner) {}

    HRESULT CreateFrame(const char* name, D3DXFRAME** frame) override;
    HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                const void* effectInstances, DWORD numMaterials, const DWORD* adjacency,
                                ID3DXSkinInfo* skinInfo, D3DXMESHCONTAINER** container) override;
    HRESULT DestroyFrame(D3DXFRAME* frame) override;
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) override;

    // The pre-pass over the file: the material names of every mesh in file
    // order, for materials without a "#" name of their own.
    HRESULT LoadMaterialNames(const void* data, DWORD size);

    // A new empty container, listed.
    static XMeshContainer* NewContainer();

private:
    struct MaterialNameRecord {
        std::string name;
        std::vector<std::string> names;
    };

    HRESULT LoadMaterials(XMeshContainer* container, const D3DXMATERIAL* materials);
    void ApplyMaterialNames(XMeshContainer* container) const;
    HRESULT WalkMaterialNames(ID3DXFileData* data);

    std::vector<MaterialNameRecord> m_materialNameList;
    D3DObject* m_owner;
};

// The file-name part of a path (behind the last '\\' or '/'), walked by
// CP932 characters.
const char* D3D_FilePart(const char* path);
// Heap copy of a string; null for null.
char* D3D_CopyString(const char* text);
// The frame itself, its following siblings with their subtrees, then its
// children: the first whose name equals `name` without letter case, or with
// bySuffix ends with it.
XFrame* D3D_FindFrame(D3DXFRAME* frame, const char* name, bool bySuffix);
