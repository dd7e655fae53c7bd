// An effect's GLSL program with the values of its own uniforms, uploaded when
// they changed.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/ShaderProgram.h"
#include "platform/d3d9/gl/GlProgram.h"
#include "platform/d3d9/gl/Resource.h"

namespace platform::d3d9 {

class ShaderProgram final : public Resource<IShaderProgram> {
public:
    static HRESULT Create(Device& device, const char* vertexSource, const char* fragmentSource,
                          ShaderProgram** program, std::string* errors);

    int GetUniformLocation(const char* name) override;
    HRESULT SetFloats(int location, const float* values, UINT count) override;
    HRESULT SetInts(int location, const int* values, UINT count) override;

    GlProgram& Program() { return m_program; }
    // Sends changed values; the program must be in use.
    void UploadValues();

private:
    struct Uniform {
        std::string name; // without a trailing "[0]"
        GLint location;
        GLenum type;
        UINT count;    // values of the whole array
        bool integer;  // ints, booleans and samplers
        size_t offset; // into m_values
        bool dirty;
    };

    explicit ShaderProgram(Device& device);
    ~ShaderProgram() override;
    void FindUniforms();

    GlProgram m_program;
    std::vector<Uniform> m_uniforms;
    // Floats and ints side by side, as 32-bit words.
    std::vector<uint32_t> m_values;
    bool m_dirty = false;
};

} // namespace platform::d3d9
