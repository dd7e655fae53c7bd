// The holder of the field materials' effect ("NormalMap"): loads or shares
// it, selects the technique of a material kind, and feeds it the device's
// current transforms, lights, material, fog and texture transforms.
#pragma once

#include <cstdint>

#include "engine/gfx/D3DEffect.h"

// The technique kinds, in the effect's order.
enum MaterialTechnique : int32_t {
    kTechniqueDefault = 0,
    kTechniqueDefault2 = 1,
    kTechniqueNormalMap = 2,
    kTechniqueParallax = 3,
    kTechniqueReflect = 4,
    kTechniqueWater = 5,
    kTechniqueUnder = 6,
    kTechniqueWaterUnder = 7,
};

// Marks a light record the effect skips.
constexpr DWORD kNoLightType = 0x7FFFFFFF;

struct MaterialEffect {
    HRESULT Load(const char* path);
    void Release();
    // Kinds outside 0..7 fail before anything is begun.
    HRESULT SetMaterialTechnique(int32_t kind);
    HRESULT SetProjection();
    // Textures may be null; the result is the effect's CommitChanges.
    HRESULT SetParameters(IDirect3DBaseTexture9* decal, IDirect3DBaseTexture9* normalMap,
                          IDirect3DBaseTexture9* reflection, IDirect3DBaseTexture9* under, float waterWave,
                          float underWave, float heightScale);
    HRESULT EndTechnique();

    D3DEffect* effect = nullptr;
    int32_t kind = kTechniqueNormalMap;
    uint32_t reserved[4] = {0, 0, 0, 0};
    // The size of the mirror target passed with the parameters; its user sets it.
    uint32_t aspectWidth = 0;
    uint32_t aspectHeight = 0;
};
