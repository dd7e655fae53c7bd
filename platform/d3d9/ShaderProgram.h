// GLSL programs that stand in for the fixed-function pipeline while set on a
// device: the effect layer draws its passes with them.
//
// Sources are GLSL 3.30 bodies without a #version line. The vertex shader
// reads its inputs under the names of the declaration's usages
// (d3d_Position, d3d_BlendWeight, d3d_BlendIndices, d3d_Normal, d3d_Color0,
// d3d_Color1, d3d_TexCoord0 .. d3d_TexCoord7, d3d_Tangent, d3d_Binormal) and
// writes gl_Position = d3d_ToGlPosition(clip), where clip is the position in
// Direct3D's clip space. The fragment shader writes d3d_FragColor; the
// device's alpha test runs after it. A sampler uniform holds the stage whose
// texture and sampler states it reads. Matrices are stored as given, so that
// "matrix * vector" in GLSL is Direct3D's "vector * matrix".
#pragma once

#include <string>

#include "platform/d3d9/D3D9.h"

namespace platform::d3d9 {

class IShaderProgram : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // -1 when the program has no such uniform (or the compiler dropped it).
    virtual int GetUniformLocation(const char* name) = 0;
    // Values are kept and reach GL when the program next draws; count is the
    // number of floats (ints), cut to the uniform's size.
    virtual HRESULT SetFloats(int location, const float* values, UINT count) = 0;
    // Ints, booleans and samplers; for unsigned uniforms the words as they are.
    virtual HRESULT SetInts(int location, const int* values, UINT count) = 0;
};

// On failure the compiler's messages are in errors (when given).
HRESULT CreateShaderProgram(IDirect3DDevice9* device, const char* vertexSource, const char* fragmentSource,
                            IShaderProgram** program, std::string* errors);
// Null returns to the fixed-function pipeline.
HRESULT SetShaderProgram(IDirect3DDevice9* device, IShaderProgram* program);

} // namespace platform::d3d9
