// D3DX meshes, skin information and X-file loading as far as the game uses
// them. Meshes keep their vertices and indices in system memory and draw
// through the device's user-pointer calls.
#pragma once

#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Math.h"

class ID3DXAnimationController;

constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_MANAGED = 0x220;

enum D3DXMESHDATATYPE { D3DXMESHTYPE_MESH = 1, D3DXMESHTYPE_PMESH = 2, D3DXMESHTYPE_PATCHMESH = 3 };

struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    char* pTextureFilename;
};

// Bytes per vertex of a vertex format.
UINT D3DXGetFVFVertexSize(DWORD fvf);

constexpr UINT MAX_FVF_DECL_SIZE = 65;  // MAXD3DDECLLENGTH + 1 for the end

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);
// Elements before the end marker.
UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* declaration);
// Bytes per vertex of one stream: the end of its furthest element.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream);
// Bytes of one element type (0 for D3DDECLTYPE_UNUSED); not part of D3DX.
UINT D3DXGetDeclTypeSize(BYTE type);
// The vertex format laid out as the declaration is, 0 when there is none
// (tangents, for instance); not part of D3DX.
DWORD FVFOfDeclaration(const D3DVERTEXELEMENT9* declaration);

class ID3DXMesh : public IUnknown {
public:
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) = 0;
    virtual DWORD GetOptions() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Sets the vertex format and draws the faces of one attribute.
    virtual HRESULT DrawSubset(DWORD attributeId) = 0;
    virtual HRESULT LockVertexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    // Three indices per face, 32 bits each.
    virtual HRESULT LockIndexBuffer(DWORD flags, void** data) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    // One attribute per face.
    virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
    // With null ranges only the count is written.
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* ranges, DWORD* count) = 0;
    // A copy in another vertex format: elements both formats have are
    // copied, new ones are zero.
    virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) = 0;
    // The same to a declaration of stream 0 with the position first; the
    // clone's vertex format is 0 when the declaration has none.
    virtual HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                              ID3DXMesh** clone) = 0;
};

// Vertex normals: the normalised sum of the normals of the faces around each
// vertex, weighted by their area. The mesh needs a FLOAT3 normal element; an
// adjacency entry that names no face of the mesh refuses the call.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);
// Tangents and binormals from the texture coordinates of one stage, summed
// per vertex like the normals and made orthogonal to the normal. The mesh
// needs FLOAT2 (or wider) coordinates of that stage and FLOAT3 tangent and
// binormal elements of the given indices; wrap is taken as on.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD texStage, DWORD tangentIndex, DWORD binormalIndex, DWORD wrap,
                           const DWORD* adjacency);
// The smallest box around the positions, stride bytes apart.
HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* firstPosition, DWORD count, DWORD stride, D3DXVECTOR3* minimum,
                               D3DXVECTOR3* maximum);

// The nearest face of that attribute the ray meets, at or after its start:
// its index, the weights of its second and third corners and the distance
// in units of the direction's length. Without a hit only *hit is written.
HRESULT D3DXIntersectSubset(ID3DXMesh* mesh, DWORD attributeId, const D3DXVECTOR3* rayPosition,
                            const D3DXVECTOR3* rayDirection, BOOL* hit, DWORD* faceIndex, float* u, float* v,
                            float* distance);

// An empty mesh of faces x 3 indices and vertices in the format.
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh);

class ID3DXSkinInfo : public IUnknown {
public:
    virtual DWORD GetNumBones() = 0;
    virtual const char* GetBoneName(DWORD bone) = 0;
    virtual HRESULT SetBoneName(DWORD bone, const char* name) = 0;
    virtual D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) = 0;
    virtual HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) = 0;
    virtual DWORD GetNumBoneInfluences(DWORD bone) = 0;
    virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) = 0;
    virtual HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const float* weights) = 0;
    virtual DWORD GetFVF() = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    // The vertices are laid out as the declaration says (the format becomes
    // 0); it needs a three-float position at offset 0.
    virtual HRESULT SetDeclaration(const D3DVERTEXELEMENT9* declaration) = 0;
    // Positions and normals of every influenced vertex: the sum over its
    // bones of weight x (source by the bone's matrix). Vertices without a
    // bone are copied. Both buffers are in the skin's vertex format.
    virtual HRESULT UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms, const D3DXMATRIX* inverseTransposes,
                                      const void* source, void* destination) = 0;
    virtual HRESULT Clone(ID3DXSkinInfo** clone) = 0;
};

HRESULT D3DXCreateSkinInfoFVF(DWORD vertices, DWORD fvf, DWORD bones, ID3DXSkinInfo** skinInfo);

struct D3DXMESHDATA {
    D3DXMESHDATATYPE Type;
    ID3DXMesh* pMesh;
};

struct D3DXMESHCONTAINER {
    char* Name;
    D3DXMESHDATA MeshData;
    D3DXMATERIAL* pMaterials;
    void* pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    ID3DXSkinInfo* pSkinInfo;
    D3DXMESHCONTAINER* pNextMeshContainer;
};

struct D3DXFRAME {
    char* Name;
    D3DXMATRIX TransformationMatrix;
    D3DXMESHCONTAINER* pMeshContainer;
    D3DXFRAME* pFrameSibling;
    D3DXFRAME* pFrameFirstChild;
};

// A data object of an X file handed to the loader's user-data callbacks.
class ID3DXFileData : public IUnknown {
public:
    virtual HRESULT GetType(GUID* type) = 0;
    virtual HRESULT GetName(char* name, SIZE_T* size) = 0;
    // The member values packed (see platform/d3dx9/XFileSyntax.h).
    virtual HRESULT Lock(SIZE_T* size, const void** data) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetChildren(SIZE_T* count) = 0;
    virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** child) = 0;
    virtual BOOL IsReference() = 0;
};

class ID3DXFileEnumObject : public IUnknown {
public:
    virtual HRESULT GetChildren(SIZE_T* count) = 0;
    virtual HRESULT GetChild(SIZE_T index, ID3DXFileData** child) = 0;
};

class ID3DXFile : public IUnknown {
public:
    // Adds the templates of a text or binary X file.
    virtual HRESULT RegisterTemplates(const void* data, SIZE_T size) = 0;
    virtual HRESULT CreateEnumObject(const void* data, SIZE_T size, ID3DXFileEnumObject** enumObject) = 0;
};

HRESULT D3DXFileCreate(ID3DXFile** file);

class ID3DXAllocateHierarchy {
public:
    virtual HRESULT CreateFrame(const char* name, D3DXFRAME** frame) = 0;
    virtual HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* meshData,
                                        const D3DXMATERIAL* materials, const void* effectInstances,
                                        DWORD numMaterials, const DWORD* adjacency, ID3DXSkinInfo* skinInfo,
                                        D3DXMESHCONTAINER** container) = 0;
    virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
    virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) = 0;

protected:
    ~ID3DXAllocateHierarchy() = default;
};

class ID3DXLoadUserData {
public:
    virtual HRESULT LoadTopLevelData(ID3DXFileData* data) = 0;
    virtual HRESULT LoadFrameChildData(D3DXFRAME* frame, ID3DXFileData* data) = 0;
    virtual HRESULT LoadMeshChildData(D3DXMESHCONTAINER* container, ID3DXFileData* data) = 0;

protected:
    ~ID3DXLoadUserData() = default;
};

// Reads frames, meshes, materials, skin weights and animation sets. Several
// top-level frames (or meshes outside a frame) become siblings of the first.
// A damaged file (an index past its list, a count that does not match) is
// D3DXERR_INVALIDDATA and leaves nothing allocated. The controller is null
// when the file has no animation set.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocator, ID3DXLoadUserData* userData,
                                           D3DXFRAME** root, ID3DXAnimationController** controller);

HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* allocator);
// Depth first; exact name.
D3DXFRAME* D3DXFrameFind(const D3DXFRAME* root, const char* name);
// Points the controller's outputs at the frames of the same name.
HRESULT D3DXFrameRegisterNamedMatrices(D3DXFRAME* root, ID3DXAnimationController* controller);

// Why the last D3DXLoadMeshHierarchyFromXInMemory on this thread refused
// its file (empty after a success); not part of D3DX, which says nothing.
const char* XFileLoadError();
