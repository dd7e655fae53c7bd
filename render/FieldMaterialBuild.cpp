/*
 * Builds the field's version of one mesh material: it finds the side-file record, cuts the flags
 * down to what the device can do, chooses the draw routines, loads extra textures and grows the
 * vertex format. BuildFieldMaterial drives the other helpers and gathers scene flags and water
 * sums in the FieldMeshBuild passed as its context. The order matters: flags are masked before a
 * pass is chosen, and meshes are replaced before their vertices are read or written. The materials
 * of a container share its meshes, so a format grown for one is what the next one finds.
 */
#include "render/FieldMaterialBuild.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/VertexElements.h"
#include "engine/system/Log.h"
#include "render/MeshSubsets.h"
#include "render/field/SubsetVertices.h"
#include "core/ShaderSupport.h"

// The routines are copied into an entry while it is built, so a change here reaches only materials
// built afterwards.
FieldMaterialRoutines g_FieldMaterialRoutines;

namespace {

constexpr size_t kPathBytes = 260;  // MAX_PATH, as the side files' names are bounded
// Dropped when either the pixel or the vertex shader 2.0 is missing.
constexpr uint32_t kShaderOnly = kMaterialReflect | kMaterialNormalMap | kMaterialWaterWaves;
// Dropped only when pixel shader 2.0 is missing; a lack of vertex shaders leaves them set.
constexpr uint32_t kShadowBits = 0x10000000 | 0x20000000;
// Handed on to the scene flags whichever pass the material takes, but only as far as they survive
// the capability masks.
constexpr uint32_t kPassOnBits = kMaterialReflect | kMaterialMultiLayer | kMaterialBump | kMaterialNormalMap;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;

// Only the file part of name counts: the folder comes from besidePath. Null means there was no
// path to load beside, the joined path did not fit, or the load failed, and callers store that
// null as it is.
D3DTexture* LoadBeside(const char* name, const char* besidePath)
{
    char path[kPathBytes];
    D3DTexture* texture = nullptr;
    if (besidePath == nullptr || !MakeTexturePath(path, name, sizeof(path), besidePath)) {
        LogPrintf("%s: the texture name is too long", name);
        return nullptr;
    }
    if (FAILED(D3D_LoadTexture(path, &texture, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0)))
        return nullptr;
    return texture;
}

// The result points into the texture's own file name, so it holds only as long as that texture
// stays in the container. Null means the material has no texture.
const char* TexturePath(const XMeshContainer* container, DWORD material)
{
    const D3DTexture* texture = container->textures != nullptr ? container->textures[material] : nullptr;
    return texture != nullptr ? texture->m_fileName.c_str() : nullptr;
}

// Frame n of a flip-book: the digits ending the texture's name count on
// from their value at their width; a name without digits gets the bare
// number (water03.png: water03, water04, ...; lava.png: lava0, lava1, ...).
void LoadAnimationFrames(SFieldMaterialExtend& extend, const char* texturePath)
{
    const std::string file = D3D_FilePart(texturePath);
    const size_t dot = file.rfind('.');
    const std::string stem = file.substr(0, dot), extension = dot == std::string::npos ? "" : file.substr(dot);
    size_t digits = stem.size();
    // Walks back over the trailing digits. For water03 it stops at 5, which gives width 2 and
    // start 3; the cast keeps isdigit defined for bytes above 127.
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1])))
        --digits;
    const int width = static_cast<int>(stem.size() - digits);
    // Nine digits at most fit a 32-bit unsigned long, so stoul cannot overflow; a longer run of
    // digits counts from 0 instead.
    const unsigned long start = width > 0 && width < 10 ? std::stoul(stem.substr(digits)) : 0;
    for (size_t frame = 0; frame < extend.animationFrames.size(); ++frame) {
        char number[24];
        // The width is a minimum: after water99 comes water100. Width 0 adds no padding.
        std::snprintf(number, sizeof(number), "%0*lu", width, start + frame);
        const std::string name = stem.substr(0, digits) + number + extension;
        // A frame that fails to load leaves null in its slot, so the frame count and the numbering
        // of the others stay as the record gave them.
        extend.animationFrames[frame] = LoadBeside(name.c_str(), texturePath);
    }
}

D3DVERTEXELEMENT9 Element(BYTE type, BYTE usage, BYTE index) { return {0, 0, type, 0, usage, index}; }

void FillColours(ID3DXMesh* mesh, D3DCOLOR colour)
{
    const int offset = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0);
    // A negative offset means the mesh has no colour element, and nothing is written.
    if (offset >= 0)
        ForEachListedVertex(mesh, nullptr, 0, [&](uint8_t* vertex) { std::memcpy(vertex + offset, &colour, 4); });
}

// Replaces the container's meshes by clones made by `clone`; the old ones
// stay when a clone fails.
template <class Clone>
bool ReplaceMeshes(XMeshContainer* container, const Clone& clone)
{
    // Both clones are made before either old mesh is released, so the drawn and the original mesh
    // change format together or not at all.
    ID3DXMesh* drawn = nullptr;
    ID3DXMesh* original = nullptr;
    if (FAILED(clone(container->MeshData.pMesh, &drawn)))
        return false;
    if (container->originalMesh != nullptr && FAILED(clone(container->originalMesh, &original))) {
        // The first clone is not yet in the container, so it has to be released here.
        drawn->Release();
        return false;
    }
    container->MeshData.pMesh->Release();
    container->MeshData.pMesh = drawn;
    if (original != nullptr) {
        container->originalMesh->Release();
        container->originalMesh = original;
    }
    return true;
}

// The shader path: a colour element, a second coordinate set for two
// layers, and the tangent frame for normal maps.
void GrowDeclaration(XMeshContainer* container, uint32_t flags)
{
    ID3DXMesh* mesh = container->MeshData.pMesh;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    if (FAILED(mesh->GetDeclaration(declaration)))
        return;
    // Asked before the clone, because afterwards every element is present and the file's own data
    // could not be told from newly added ones.
    const bool hadColours = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0) >= 0;
    const bool hadNormals = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_NORMAL, 0) >= 0;
    bool grew = D3D_AddVertexElement(declaration, Element(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0));
    if ((flags & kMaterialMultiLayer) != 0)
        grew |= D3D_AddVertexElement(declaration, Element(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1));
    if ((flags & kMaterialNormalMap) != 0) {
        for (BYTE usage : {D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TANGENT, D3DDECLUSAGE_BINORMAL})
            grew |= D3D_AddVertexElement(declaration, Element(D3DDECLTYPE_FLOAT3, usage, 0));
    }
    // When no element was added there is nothing to clone. A later material with the same needs
    // then leaves the shared meshes, and the data already in them, alone.
    if (!grew || !ReplaceMeshes(container, [&](ID3DXMesh* from, ID3DXMesh** to) {
            return from->CloneMesh(from->GetOptions(), declaration, nullptr, to);
        }))
        return;
    // The skin info has to describe the same vertex layout as the meshes it blends.
    if (container->pSkinInfo != nullptr)
        container->pSkinInfo->SetDeclaration(declaration);
    for (ID3DXMesh* grown : {container->MeshData.pMesh, container->originalMesh}) {
        if (grown == nullptr)
            continue;
        if ((flags & kMaterialNormalMap) != 0) {
            // Normals from the file are kept; only a mesh that came without them gets computed
            // ones. This comes before the tangent step so that the normals are filled by then.
            if (!hadNormals && FAILED(D3DXComputeNormals(grown, container->pAdjacency)))
                LogPrintf("D3DXComputeNormals: error.");
            // Works from coordinate set 0 and writes the tangent and binormal of index 0, the ones
            // added above. BuildTangentFrame runs only when this succeeded.
            if (FAILED(D3DXComputeTangent(grown, 0, 0, 0, 1, container->pAdjacency)))
                LogPrintf("D3DXComputeTangent: error.");
            else
                BuildTangentFrame(grown);
        }
        // Only an element that was just added is filled, so colours from the file survive.
        if (!hadColours)
            FillColours(grown, kWhite);
    }
}

// The fixed-function path: vertex colours, and two coordinate sets for two
// layers (set 1 is written below, so the format must hold it).
void GrowVertexFormat(XMeshContainer* container, uint32_t flags)
{
    const DWORD fvf = container->MeshData.pMesh->GetFVF();
    // D3DX gives 0 for a declaration that no FVF code can express; such a mesh keeps its format.
    if (fvf == 0)
        return;
    DWORD wanted = fvf | D3DFVF_DIFFUSE;
    // The count of coordinate sets is a number in a bit field, so it is cleared before being set.
    // Position, normal and one set (0x112) becomes 0x152 with diffuse and 0x252 with two sets; a
    // format with two or more sets keeps its count.
    if ((flags & kMaterialMultiLayer) != 0 && ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) < 2)
        wanted = (wanted & ~D3DFVF_TEXCOUNT_MASK) | D3DFVF_TEX2;
    if (wanted == fvf)
        return;
    const bool hadColours = (fvf & D3DFVF_DIFFUSE) != 0;
    if (!ReplaceMeshes(container, [&](ID3DXMesh* from, ID3DXMesh** to) {
            return from->CloneMeshFVF(from->GetOptions(), wanted, nullptr, to);
        }))
        return;
    // The skin info follows the format of the cloned original mesh, which a skinned container is
    // taken to have.
    if (container->pSkinInfo != nullptr)
        container->pSkinInfo->SetFVF(container->originalMesh->GetFVF());
    for (ID3DXMesh* grown : {container->MeshData.pMesh, container->originalMesh}) {
        if (grown != nullptr && !hadColours)
            FillColours(grown, kWhite);
    }
}

// The normal of the material's first face, and its centre and height span
// added to the water sums.
void AddReflection(FieldMeshBuild& build, ID3DXMesh* mesh, const SModelMaterial& entry)
{
    // Works on the mesh as it stands after the format growth. If the material has no face or a
    // buffer cannot be locked, it returns before touching the sums or the count.
    DWORD* attributes = nullptr;
    DWORD* indices = nullptr;
    if (FAILED(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &attributes)))
        return;
    DWORD face = 0;
    // The attribute buffer holds one material number per face, so the first match is the
    // material's first face.
    while (face < mesh->GetNumFaces() && attributes[face] != static_cast<DWORD>(entry.materialIndex))
        ++face;
    mesh->UnlockAttributeBuffer();
    // The indices are read as 32-bit values, so the mesh must have been made with 32-bit indices.
    if (face == mesh->GetNumFaces() || FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices))))
        return;
    const DWORD corners[3] = {indices[face * 3], indices[face * 3 + 1], indices[face * 3 + 2]};
    mesh->UnlockIndexBuffer();
    D3DXVECTOR3 p[3];
    uint8_t* vertices = nullptr;
    mesh->LockVertexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&vertices));
    // Takes the position to be the first three floats of a vertex; the stride covers whatever
    // elements were added behind it.
    for (int c = 0; c < 3; ++c)
        std::memcpy(&p[c], vertices + static_cast<size_t>(corners[c]) * mesh->GetNumBytesPerVertex(), sizeof(p[c]));
    mesh->UnlockVertexBuffer();
    // Equals the cross product of p1 - p0 and p2 - p0 in direction. Corners (0,0,0), (0,0,1),
    // (1,0,0) give (0,1,0), so a face wound clockwise as seen from above points up.
    D3DXVECTOR3 a = p[0] - p[1], b = p[1] - p[2], normal;
    D3DXVec3Normalize(&a, &a);
    D3DXVec3Normalize(&b, &b);
    D3DXVec3Cross(&normal, &a, &b);
    D3DXVec3Normalize(&normal, &normal);
    build.normalSum += normal;
    build.underwaterSum += entry.centre;
    build.reflectionSum += entry.centre;
    D3DXVECTOR3 low, high;
    // Without usable bounds the centre's height stands in both sums.
    if (!entry.indices.empty() && SUCCEEDED(ComputeIndexedBounds(mesh, entry.indices, &low, &high))) {
        build.underwaterSum.y = std::max(build.underwaterSum.y, high.y);
        build.reflectionSum.y = std::min(build.reflectionSum.y, low.y);
    }
    ++build.reflecting;
}

} // namespace

bool MakeTexturePath(char* out, const char* name, size_t size, const char* definitionPath)
{
    if (out == nullptr || size == 0)
        return false;
    // Emptied before the other checks, so after a failure the caller still holds a terminated
    // string.
    out[0] = '\0';
    if (name == nullptr || definitionPath == nullptr)
        return false;
    // Counts the bytes before the file part, separator included. A 7-byte folder and "c.png" need
    // 7 + 5 + 1 = 13 bytes; a size of 13 still fits.
    const size_t folder = static_cast<size_t>(D3D_FilePart(definitionPath) - definitionPath);
    const char* file = D3D_FilePart(name);
    const size_t fileBytes = std::strlen(file);
    if (folder + fileBytes + 1 > size)
        return false;
    std::memcpy(out, definitionPath, folder);
    std::memcpy(out + folder, file, fileBytes + 1);
    return true;
}

bool HasStencilBuffer()
{
    // Before the application object exists the answer is no, which makes the build drop the
    // stencil passes.
    if (g_D3DApplication == nullptr)
        return false;
    const D3DFORMAT format = g_D3DApplication->m_presentParameters.AutoDepthStencilFormat;
    return format == D3DFMT_D15S1 || format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4;
}

FieldCapabilities CurrentFieldCapabilities() { return {IsPixelShader20(), IsVertexShader20(), HasStencilBuffer()}; }

void BuildFieldMaterial(XMeshContainer* container, SModelMaterial& entry, void* context)
{
    auto& build = *static_cast<FieldMeshBuild*>(context);
    // A negative material index turns into a huge number here and fails the range check below.
    // That check also skips an entry that already has a draw routine or extension, so a repeated
    // call neither replaces it nor adds to the sums twice.
    const auto index = static_cast<DWORD>(entry.materialIndex);
    if (container->NumMaterials == 0 || index >= container->NumMaterials || entry.draw != nullptr ||
        entry.extend != nullptr)
        return;
    const char* texturePath = TexturePath(container, index);
    // A record under the material's name wins over one under its texture's file name. With
    // neither, a default-constructed record is used, so the material is built all the same.
    const SXFileMaterialExtend* found =
        build.sideFile != nullptr && container->materialNames[index] != nullptr
            ? build.sideFile->FindMaterialExtend(SXFileMaterialExtend::kMaterial, container->materialNames[index])
            : nullptr;
    if (found == nullptr && build.sideFile != nullptr && texturePath != nullptr)
        found = build.sideFile->FindMaterialExtend(SXFileMaterialExtend::kTexture, D3D_FilePart(texturePath));
    const SXFileMaterialExtend defaults;
    const SXFileMaterialExtend& record = found != nullptr ? *found : defaults;

    entry.extend = std::make_unique<SFieldMaterialExtend>();
    SFieldMaterialExtend& extend = *entry.extend;
    // Copies just the common part of the record. The frames are set apart: the record gives their
    // number, and the slots start null until the textures are loaded.
    static_cast<SCommonMaterialExtend&>(extend) = record;
    extend.animationFrames.assign(record.animationFrames.size(), nullptr);
    entry.blend = record.blend;
    entry.layer = record.layer;
    entry.flags = record.flags;
    const FieldCapabilities& can = build.capabilities;
    // Masking comes before the pass is chosen, so a material whose pass the device cannot do falls
    // through to the next one. A pocket material without stencil, for example, keeps its own blend
    // and the ordinary draw.
    if (!can.pixelShader20)
        entry.flags &= ~(kShaderOnly | kShadowBits);
    if (!can.vertexShader20)
        entry.flags &= ~kShaderOnly;
    if (!can.stencil)
        entry.flags &= ~(kMaterialPocketPass | kMaterialClipPass);

    entry.draw = g_FieldMaterialRoutines.ordinary;
    // The first matching bit decides, in the order transparent, pocket, clip, water, even if a
    // record sets several.
    if ((entry.flags & kMaterialTransPass) != 0) {
        build.sceneFlags |= kMaterialTransPass;
        entry.update = g_FieldMaterialRoutines.transUpdate;
        entry.starts = g_FieldMaterialRoutines.transStarts;
        entry.draw = g_FieldMaterialRoutines.trans;
        extend.materialAlpha = container->pMaterials[index].MatD3D.Diffuse.a;
    } else if ((entry.flags & kMaterialPocketPass) != 0) {
        build.sceneFlags |= kMaterialPocketPass;
        // Replaces the record's blend but keeps the ordinary draw routine; the clip pass below
        // changes both.
        entry.blend = kBlendCopy;
    } else if ((entry.flags & kMaterialClipPass) != 0) {
        build.sceneFlags |= kMaterialClipPass;
        entry.blend = kBlendCopy;
        entry.draw = g_FieldMaterialRoutines.clip;
    } else if ((entry.flags & kMaterialWater) != 0) {
        build.sceneFlags |= kMaterialWater;
        // Waves are announced to the scene only when the normal map they go with is there too.
        // Both bits are gone by now if a shader is missing.
        if ((entry.flags & (kMaterialWaterWaves | kMaterialNormalMap)) == (kMaterialWaterWaves | kMaterialNormalMap))
            build.sceneFlags |= kMaterialWaterWaves;
    }
    build.sceneFlags |= entry.flags & kPassOnBits;

    // A slot that is already filled is kept, so the texture is loaded once.
    if ((entry.flags & kMaterialMultiLayer) != 0 && container->secondTextures != nullptr &&
        container->secondTextures[index] == nullptr)
        container->secondTextures[index] = LoadBeside(extend.secondTexture.c_str(), texturePath);
    if (!extend.animationFrames.empty() && texturePath != nullptr)
        LoadAnimationFrames(extend, texturePath);
    // Taken after the pass choice, so it holds the copy blend where a pass forced it.
    extend.blendMode = entry.blend;

    if (can.pixelShader20)
        GrowDeclaration(container, entry.flags);
    else
        GrowVertexFormat(container, entry.flags);
    // Fetched only now, because growing the format may have released the mesh the container held
    // before.
    ID3DXMesh* mesh = container->MeshData.pMesh;
    if ((entry.flags & kMaterialBump) != 0 && extend.vertexColors.empty()) {
        const int colour = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0);
        ForEachListedVertex(mesh, nullptr, 0, [&](const uint8_t* vertex) {
            // White stands in when the mesh has no colour element, so there is still one entry per
            // visited vertex.
            D3DCOLOR value = kWhite;
            if (colour >= 0)
                std::memcpy(&value, vertex + colour, 4);
            extend.vertexColors.push_back(value);
        });
    }
    if ((entry.flags & kMaterialMultiLayer) != 0) {
        const int set0 = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_TEXCOORD, 0);
        const int set1 = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_TEXCOORD, 1);
        // Set 1 can still be missing if the clone failed; the layer coordinates are then left out.
        if (set0 >= 0 && set1 >= 0) {
            // Reads set 0 and writes set 1, so visiting a shared vertex twice gives the same
            // result. With scales 4 and 2, (0.5, 0.25) becomes (2, 0.5). Only this material's
            // vertices are touched.
            ForEachListedVertex(mesh, &entry.indices, 0, [&](uint8_t* vertex) {
                float uv[2];
                std::memcpy(uv, vertex + set0, sizeof(uv));
                uv[0] *= extend.secondScaleU;
                uv[1] *= extend.secondScaleV;
                std::memcpy(vertex + set1, uv, sizeof(uv));
            });
        }
    }
    if ((entry.flags & (kMaterialReflect | kMaterialWaterWaves)) != 0)
        AddReflection(build, mesh, entry);
    if ((entry.flags & kMaterialTransPass) != 0) {
        D3DXVECTOR3 low, high;
        if (!entry.indices.empty() && SUCCEEDED(ComputeIndexedBounds(mesh, entry.indices, &low, &high))) {
            extend.transMode = 2;
            extend.boundsMinimum = {low.x, low.y, low.z};
            extend.boundsMaximum = {high.x, high.y, high.z};
        } else {
            // Without bounds the entry goes back to the ordinary draw, and both fade routines are
            // cleared along with the flag.
            entry.flags &= ~kMaterialTransPass;
            entry.update = nullptr;
            entry.starts = nullptr;
            entry.draw = g_FieldMaterialRoutines.ordinary;
        }
    }
}
