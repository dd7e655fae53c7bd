// A linked GLSL program with the locations of the uniforms the device feeds,
// and which version of each uniform group it last received.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <epoxy/gl.h>

namespace platform::d3d9 {

// Groups of uniforms that change together; the device counts a version per
// group and uploads a group to a program only when it has moved on.
enum UniformGroup {
    kGroupViewport,
    kGroupTransforms,
    kGroupTextureMatrices,
    kGroupLights,
    kGroupMaterial,
    kGroupFog,
    kGroupStageValues, // texture factor, stage constants, alpha reference
    kGroupAlphaTest,   // the alpha function of effect programs
    kGroupClipPlanes,  // user clip planes, also moved by the world matrix
    kGroupCount,
};

struct GlProgram {
    GLuint name = 0;
    std::array<uint32_t, kGroupCount> uploaded{};

    GLint positionFixup = -1;
    GLint screenToClip = -1;
    GLint depthRange = -1;
    GLint worldView = -1;
    GLint worldViewProjection = -1;
    GLint normalMatrix = -1;
    GLint textureMatrix = -1;
    GLint lightPosition = -1;
    GLint lightDirection = -1;
    GLint lightDiffuse = -1;
    GLint lightSpecular = -1;
    GLint lightAmbient = -1;
    GLint lightAttenuation = -1;
    GLint lightSpot = -1;
    GLint materialDiffuse = -1;
    GLint materialAmbient = -1;
    GLint materialSpecular = -1;
    GLint materialEmissive = -1;
    GLint materialPower = -1;
    GLint globalAmbient = -1;
    GLint fogParams = -1;
    GLint fogColor = -1;
    GLint clipPlane = -1;
    GLint textureFactor = -1;
    GLint stageConstant = -1;
    GLint alphaRef = -1;
    // Effect programs test alpha by uniform (fixed-function ones in code).
    GLint alphaFunc = -1;
};

// Compiles and links; input names of the vertex shader are bound to the
// attribute locations of VertexLayout.h. 0 with the compiler's messages in
// errors on failure.
GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* errors);

// Looks up the device's uniforms and points sampler uniforms "ff_Sampler"
// at units 0..7. The program must be in use.
void FindDeviceUniforms(GlProgram* program);

} // namespace platform::d3d9
