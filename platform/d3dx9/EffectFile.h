// Our effect files: text, one statement a line, '#' starting a comment line.
//
//   parameter TYPE NAME [VALUE ...]   a uniform of the passes, by name
//   shared TYPE NAME [VALUE ...]      the same, its value shared in a pool
//   texture NAME STAGE                a texture bound to the stage; the
//                                     passes' sampler2D of that name reads it
//   library                           shader code every pass starts with:
//   vertex ... fragment ... end       (before the first technique)
//   technique NAME
//   pass NAME                         (inside a technique)
//   vertex                            GLSL lines of the pass's vertex shader
//   fragment                          GLSL lines of its fragment shader
//   end                               ends the fragment shader
//
// TYPE is float, float2, float3, float4, float4x4, int or bool; VALUEs
// (as many as the type holds, else zeros) give the initial value.
//
//   parameter raw NAME BYTES          a block of BYTES bytes (a multiple of
//                                     4, up to 4096) set with SetValue and
//                                     sent word for word, zeros at first, to
//                                     `uniform uint NAME[BYTES / 4]`; the
//                                     shader reads floats in it with
//                                     uintBitsToFloat, so every bit pattern
//                                     (NaNs too) arrives unchanged
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::d3dx9 {

struct EffectParameter {
    std::string name;
    std::string type; // as written, "texture" for textures
    bool shared = false;
    bool integer = false;
    bool raw = false;  // words kept bit for bit in the floats' storage
    // The value; ints and bools are kept as floats and sent as ints.
    std::vector<float> values;
    int stage = -1; // textures only
};

struct EffectPass {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
};

struct EffectTechnique {
    std::string name;
    std::vector<EffectPass> passes;
};

struct EffectFile {
    std::vector<EffectParameter> parameters;
    std::vector<EffectTechnique> techniques;
};

// False with a message naming the line for a malformed file.
bool ParseEffectFile(std::string_view text, EffectFile* file, std::string* error);

} // namespace platform::d3dx9
