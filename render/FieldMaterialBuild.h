// The per-material build of a field mesh: the side-file record a material
// takes, its draw pass, extra textures, the vertex format its effects need,
// and the reflection sums of water and mirror surfaces.
#pragma once

#include <cstddef>

#include "render/Model.h"
#include "render/XFileExtend.h"
#include "render/field/FieldMaterialDraw.h"

struct SFieldEnv;

// The routines the build stores in the entries: the field renderer's
// unless a tool draws field meshes its own way; null draws the plain subset.
struct FieldMaterialRoutines {
    ModelMaterialDraw ordinary = DrawFieldSubset;
    ModelMaterialDraw clip = DrawClipSubset;
    ModelMaterialDraw trans = DrawTransparentSubset;
    ModelMaterialUpdate transUpdate = UpdateSubsetFade;
    ModelMaterialStarts transStarts = SubsetFadeStarts;
};
extern FieldMaterialRoutines g_FieldMaterialRoutines;

// What the device and the settings allow.
struct FieldCapabilities {
    bool pixelShader20 = false;
    bool vertexShader20 = false;
    bool stencil = false;
};

// Handed to every per-material call of one mesh load.
struct FieldMeshBuild {
    const CXFileExtend* sideFile = nullptr;
    const SFieldEnv* environment = nullptr;
    FieldCapabilities capabilities;
    uint32_t sceneFlags = 0;
    D3DXVECTOR3 underwaterSum{0, 0, 0};
    D3DXVECTOR3 reflectionSum{0, 0, 0};
    D3DXVECTOR3 normalSum{0, 0, 0};
    int reflecting = 0;
};

// The ModelMaterialCallback of field meshes; the context is a FieldMeshBuild.
void BuildFieldMaterial(XMeshContainer* container, SModelMaterial& entry, void* context);

// The folder of definitionPath joined with the file name of name; false
// (and out empty) when that does not fit in size bytes with its zero.
bool MakeTexturePath(char* out, const char* name, size_t size, const char* definitionPath);
// Whether the device's depth-stencil format has stencil bits.
bool HasStencilBuffer();
// The capabilities of the current device and settings.
FieldCapabilities CurrentFieldCapabilities();
