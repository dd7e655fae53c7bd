// What selects one generated fixed-function shader: the parts of the device
// state that change the shader's code (values that only change its inputs
// are uniforms). Two draws with equal keys share one program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/d3d9/gl/DeviceState.h"
#include "platform/d3d9/gl/VertexLayout.h"

namespace platform::d3d9 {

enum class FogKind : uint8_t {
    kNone,
    kVertex,       // per vertex from the view-space distance
    kFromSpecular, // the vertex's specular alpha is the fog factor
    kTable,        // per pixel
};

enum class MaterialSource : uint8_t { kMaterial, kColor0, kColor1 };

struct StageKey {
    uint8_t colorOp;
    uint8_t colorArg[3]; // arguments 0, 1 and 2
    uint8_t alphaOp;
    uint8_t alphaArg[3];
    uint8_t resultToTemp;
    // Set only for a stage that reads its texture; the coordinates below
    // matter only then.
    uint8_t sampled;
    uint8_t textureBound;
    uint8_t texCoordSource; // D3DTSS_TCI_* >> 16
    uint8_t texCoordSet;
    uint8_t texCoordSize; // components of that vertex set (0 = absent)
    uint8_t transformCount;
    uint8_t projected;
};

struct FixedFunctionKey {
    uint8_t pretransformed;
    uint8_t hasNormal;
    uint8_t hasColor[2];
    uint8_t lighting;
    uint8_t lightCount;
    uint8_t lightTypes[kD3DMaxActiveLights];
    uint8_t specular;
    uint8_t localViewer;
    uint8_t normalizeNormals;
    MaterialSource diffuseSource;
    MaterialSource ambientSource;
    MaterialSource specularSource;
    MaterialSource emissiveSource;
    FogKind fogKind;
    uint8_t fogMode; // D3DFOGMODE of vertex or table fog
    uint8_t rangeFog;
    uint8_t tableFogFromDepth; // table fog on depth instead of view distance
    uint8_t alphaFunc;         // 0: no alpha test
    uint8_t flatShading; // also when the draw's colours are all one: nothing to interpolate
    uint8_t clipPlanes; // bit i: user clip plane i cuts (never for pre-transformed vertices)
    uint8_t stageCount;
    StageKey stages[kD3DMaxTextureStages];

    bool operator==(const FixedFunctionKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct FixedFunctionKeyHash {
    size_t operator()(const FixedFunctionKey& key) const;
};

// The device's lights in the order the shader sees them: the enabled ones by
// number, at most eight.
struct ActiveLights {
    uint8_t count = 0;
    const D3DLIGHT9* lights[kD3DMaxActiveLights] = {};
};
ActiveLights FindActiveLights(const DeviceState& state);

// textureBound: which of the eight stages has a texture set; colorsUniform:
// every vertex of the draw carries the same colours.
void BuildFixedFunctionKey(const DeviceState& state, const VertexLayout& layout, const ActiveLights& lights,
                           unsigned textureBound, bool colorsUniform, FixedFunctionKey* key);

} // namespace platform::d3d9
