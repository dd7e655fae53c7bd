// A material's own render settings beyond the X file: blend mode, draw
// layer, depth test, culling, special passes, extra textures, scrolling and
// flip-book animation, shadows and depth bias. Read per texture or material
// name from a mesh's side file and kept per material of the loaded mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/D3D9Types.h"

class D3DTexture;

// The "@blend" codes (4 is not used).
enum MaterialBlend : int32_t {
    kBlendCopy = 0,
    kBlendAlpha = 1,
    kBlendAdd = 2,
    kBlendSub = 3,
    kBlendAlpha2 = 5,
    kBlendMask = 6,
    kBlendCopyM = 7,
    kBlendCopyA = 8,
    kBlendMulti = 9,
    kBlendNone = 10,
    kBlendAnti = 11,
};

// Bits of SXFileMaterialExtend::flags.
enum MaterialFlag : uint32_t {
    kMaterialOrdinaryPass = 0x1,
    kMaterialPocketPass = 0x2,
    kMaterialClipPass = 0x4,
    kMaterialTransPass = 0x8,
    kMaterialWater = 0x10,
    kMaterialReflect = 0x20,
    kMaterialMultiLayer = 0x40,
    kMaterialBump = 0x80,
    kMaterialNormalMap = 0x100,
    kMaterialInReflections = 0x200,
    kMaterialOutOfReflections = 0x400,
    kMaterialShadowCaster = 0x1000,
    kMaterialShadowReceiver = 0x2000,
    kMaterialEffectOnly = 0x4000,
    kMaterialNormalLight = 0x8000,
    kMaterialFogDisable = 0x10000,
    kMaterialTrace1 = 0x20000,
    kMaterialTrace2 = 0x40000,
    kMaterialTrace3 = 0x80000,
    kMaterialWaterWaves = 0x4000000,
};

constexpr uint32_t kMaterialDefaultFlags = kMaterialOrdinaryPass | kMaterialShadowCaster | kMaterialShadowReceiver;
// Depth test and cull mode when the side file does not give them.
constexpr int32_t kMaterialNotGiven = 0x7FFFFFFF;

// The settings shared by the side-file record and the per-mesh object.
struct SCommonMaterialExtend {
    int32_t depthTest = kMaterialNotGiven; // 1 true, 0 false, 2 usew
    int32_t cullMode = kMaterialNotGiven;  // 1 none, 2 cw, 3 ccw, 12 cw_ccw, 13 ccw_cw
    float depthBias = 0.0f;                // 0..16
    std::string bumpTexture;
    int32_t bumpValue = 255;
    std::string normalMapTexture;
    float normalMapValue = 0.0f;
    std::string secondTexture;
    float secondScaleU = 1.0f;
    float secondScaleV = 1.0f;
    int32_t scrollMode = 0; // 0..2
    float scrollValues[3] = {0.0f, 0.0f, 0.0f};
    int32_t transMode = 0;
    D3DVECTOR boundsMinimum{};
    D3DVECTOR boundsMaximum{};
    float runTimeReals[2] = {0.0f, 0.0f};
    float transValue1 = 4.0f;
    float materialAlpha = 1.0f;
    float transValue2 = 0.4f;
    float transFade = 1.0f;
    // One texture per flip-book frame, filled in by the mesh build.
    std::vector<D3DTexture*> animationFrames;
    float animationValue = 0.0f;
    float waterValue1 = 0.06f;
    float waterValue2 = 0.02f;
};

// One block of a side file.
struct SXFileMaterialExtend : SCommonMaterialExtend {
    enum Kind : int32_t { kDefault = 0, kTexture = 1, kMaterial = 2 };

    explicit SXFileMaterialExtend(int32_t blockKind = kDefault) : kind(blockKind) {}

    int32_t kind;
    std::string name; // the texture file or material the block applies to
    int32_t blend = kBlendCopy;
    int32_t layer = 0; // 0..15
    uint32_t flags = kMaterialDefaultFlags;
};

struct _SMaterialExtend {
    virtual ~_SMaterialExtend() = default;
};

// The settings of one material of a loaded mesh.
struct SFieldMaterialExtend : _SMaterialExtend, SCommonMaterialExtend {
    int32_t blendMode = kBlendCopy;
    // One colour per vertex, for bump materials.
    std::vector<DWORD> vertexColors;
    // Loaded on the first draw that maps normals; apart from the mesh's
    // second-layer texture, so a material can have both.
    D3DTexture* normalMap = nullptr;
    int32_t reserved = 0;
};
