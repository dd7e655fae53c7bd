// GLSL source of the fixed-function pipeline for one key: transform,
// lighting, texture coordinates and fog in the vertex shader; the texture
// stages, specular, fog blend and alpha test in the fragment shader.
#pragma once

#include <string>

#include "platform/d3d9/gl/FixedFunctionKey.h"

namespace platform::d3d9 {

std::string FixedFunctionVertexShader(const FixedFunctionKey& key);
std::string FixedFunctionFragmentShader(const FixedFunctionKey& key);

// GLSL shared by every program: turning a Direct3D clip-space position into
// OpenGL's (half-pixel centres, rows from the top, depth 0..1), declared in
// vertex shaders as "vec4 d3d_ToGlPosition(vec4 clip)" with its uniform.
extern const char kClipConversionGlsl[];

} // namespace platform::d3d9
