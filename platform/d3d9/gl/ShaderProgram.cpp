/*
 * Builds an effect's GL program and keeps a copy of its uniform values in system memory. Create
 * wraps the sources in the device's own GLSL, links them and has FindUniforms list the active
 * uniforms. SetFloats and SetInts then change only the copy and mark it dirty, and UploadValues
 * sends the dirty uniforms to GL. The location a caller gets is an index into m_uniforms, not GL's
 * location. The free functions at the end accept the public interfaces and cast them to the
 * classes used here.
 */
#include "platform/d3d9/gl/ShaderProgram.h"

#include <cstring>

#include "platform/d3d9/gl/FixedFunctionShaders.h"
#include "platform/os/PlatformLog.h"

namespace platform::d3d9 {
namespace {

// The effect's own main runs first; then the alpha test of the device.
const char kFragmentPrelude[] = R"(#version 330 core
out vec4 d3d_FragColor;
uniform float d3d_AlphaRef;
uniform int d3d_AlphaFunc;
#define main d3d_EffectMain
)";

// The #undef frees the name main again after the prelude renamed the effect's own. Alpha is
// rounded to whole steps of 1/255 before the comparison, so d3d_AlphaRef is on the 0 to 255 scale:
// an alpha of 0.5 becomes 128. Function values outside 1 to 7 let the fragment pass.
const char kFragmentEpilogue[] = R"(
#undef main
void main()
{
    d3d_EffectMain();
    float alpha8 = floor(d3d_FragColor.a * 255.0 + 0.5);
    bool pass = true;
    switch (d3d_AlphaFunc) {
    case 1: pass = false; break;
    case 2: pass = alpha8 < d3d_AlphaRef; break;
    case 3: pass = alpha8 == d3d_AlphaRef; break;
    case 4: pass = alpha8 <= d3d_AlphaRef; break;
    case 5: pass = alpha8 > d3d_AlphaRef; break;
    case 6: pass = alpha8 != d3d_AlphaRef; break;
    case 7: pass = alpha8 >= d3d_AlphaRef; break;
    default: break;
    }
    if (!pass)
        discard;
}
)";

// Components per array element of a uniform type; 0 for types not offered.
UINT Components(GLenum type, bool* integer)
{
    *integer = false;
    // Float types return from this first switch while integer is still false. What falls through
    // is either an integer type or not offered at all, and then the 0 matters and not the flag.
    switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: break;
    }
    *integer = true;
    switch (type) {
    case GL_INT: case GL_BOOL: case GL_UNSIGNED_INT: case GL_SAMPLER_2D: case GL_SAMPLER_CUBE: case GL_SAMPLER_3D:
        return 1;
    case GL_INT_VEC2: case GL_BOOL_VEC2: case GL_UNSIGNED_INT_VEC2: return 2;
    case GL_INT_VEC3: case GL_BOOL_VEC3: case GL_UNSIGNED_INT_VEC3: return 3;
    case GL_INT_VEC4: case GL_BOOL_VEC4: case GL_UNSIGNED_INT_VEC4: return 4;
    default: return 0;
    }
}

} // namespace

ShaderProgram::ShaderProgram(Device& device) : Resource(device, D3DPOOL_MANAGED) {}

ShaderProgram::~ShaderProgram()
{
    // glDeleteProgram acts on whichever context is current, so the owner's has to be made current
    // first.
    OwnerDevice().MakeCurrent();
    OwnerDevice().Gl().Forget(m_program.name);
    glDeleteProgram(m_program.name);
}

HRESULT ShaderProgram::Create(Device& device, const char* vertexSource, const char* fragmentSource,
                              ShaderProgram** program, std::string* errors)
{
    if (vertexSource == nullptr || fragmentSource == nullptr || program == nullptr)
        return D3DERR_INVALIDCALL;
    device.MakeCurrent();
    // GLSL wants #version ahead of all other code, so it is put on here and the effect's sources
    // must not bring their own.
    const std::string vertex = std::string("#version 330 core\n") + kClipConversionGlsl + vertexSource;
    const std::string fragment = std::string(kFragmentPrelude) + fragmentSource + kFragmentEpilogue;
    std::string messages;
    const GLuint name = LinkProgram(vertex, fragment, &messages);
    if (name == 0) {
        PlatformLog("d3d9: effect program does not build: %s", messages.c_str());
        if (errors != nullptr)
            *errors = messages;
        // On this path *program is left as it was; only errors is filled in.
        return D3DERR_INVALIDCALL;
    }
    // The object starts with one reference, which passes to the caller.
    auto* made = new ShaderProgram(device);
    made->m_program.name = name;
    device.Gl().UseProgram(name);
    FindDeviceUniforms(&made->m_program);
    made->FindUniforms();
    *program = made;
    return D3D_OK;
}

// Gives each uniform a run of words in m_values, one after another in GL's order. A vec4 array of
// 3 takes 12 words, so if it starts at offset 0 the next uniform starts at 12.
void ShaderProgram::FindUniforms()
{
    GLint count = 0;
    glGetProgramiv(m_program.name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_program.name, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        // The device's own uniforms and GL's built-in ones stay out of the list, so an effect
        // cannot find or set them by name.
        if (std::strncmp(name, "d3d_", 4) == 0 || std::strncmp(name, "gl_", 3) == 0)
            continue;
        bool integer = false;
        const UINT components = Components(type, &integer);
        if (components == 0)
            continue;
        std::string plain = name;
        // GL reports an array as "name[0]". Cutting the suffix lets callers ask for the plain
        // name.
        if (plain.size() > 3 && plain.compare(plain.size() - 3, 3, "[0]") == 0)
            plain.resize(plain.size() - 3);
        const UINT values = components * static_cast<UINT>(size);
        // The offset is the size of m_values before it grows, so this must come before the resize.
        // The entry starts clean: a uniform that is never set is never uploaded and keeps its
        // value from linking.
        m_uniforms.push_back({plain, glGetUniformLocation(m_program.name, name), type, values, integer,
                              m_values.size(), false});
        m_values.resize(m_values.size() + values, 0);
    }
}

// Names must match exactly. A uniform the linker dropped as unused is not in the list and gives -1
// too, which the setters refuse.
int ShaderProgram::GetUniformLocation(const char* name)
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < m_uniforms.size(); ++i) {
        if (m_uniforms[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

HRESULT ShaderProgram::SetFloats(int location, const float* values, UINT count)
{
    if (location < 0 || static_cast<size_t>(location) >= m_uniforms.size() || values == nullptr)
        return D3DERR_INVALIDCALL;
    Uniform& uniform = m_uniforms[location];
    // m_values holds bare 32-bit words, so floats stored for an integer uniform would later be
    // sent as meaningless bit patterns.
    if (uniform.integer)
        return D3DERR_INVALIDCALL;
    // count is in floats, not array elements. Extra values are cut off, so 20 floats for a mat4
    // store 16; with fewer, the rest keep their earlier values.
    std::memcpy(&m_values[uniform.offset], values, sizeof(float) * std::min(count, uniform.count));
    uniform.dirty = m_dirty = true;
    return D3D_OK;
}

HRESULT ShaderProgram::SetInts(int location, const int* values, UINT count)
{
    if (location < 0 || static_cast<size_t>(location) >= m_uniforms.size() || values == nullptr)
        return D3DERR_INVALIDCALL;
    Uniform& uniform = m_uniforms[location];
    if (!uniform.integer)
        return D3DERR_INVALIDCALL;
    // Booleans and samplers come this way too, one int per component.
    std::memcpy(&m_values[uniform.offset], values, sizeof(int) * std::min(count, uniform.count));
    uniform.dirty = m_dirty = true;
    return D3D_OK;
}

void ShaderProgram::UploadValues()
{
    // The flag for the whole program spares draws without changes the walk over the list.
    if (!m_dirty)
        return;
    m_dirty = false;
    for (Uniform& uniform : m_uniforms) {
        if (!uniform.dirty)
            continue;
        uniform.dirty = false;
        // Three views of the same words; the uniform's type decides which one is used.
        const auto* floats = reinterpret_cast<const GLfloat*>(&m_values[uniform.offset]);
        const auto* ints = reinterpret_cast<const GLint*>(&m_values[uniform.offset]);
        const auto* words = reinterpret_cast<const GLuint*>(&m_values[uniform.offset]);
        const GLint at = uniform.location;
        // GL wants the number of array elements, while count holds single values: a mat4 array of
        // 2 has 32 values, and 32 / 16 gives 2. An upload covers the whole array even if only part
        // of it was set.
        switch (uniform.type) {
        case GL_FLOAT: glUniform1fv(at, uniform.count, floats); break;
        case GL_FLOAT_VEC2: glUniform2fv(at, uniform.count / 2, floats); break;
        case GL_FLOAT_VEC3: glUniform3fv(at, uniform.count / 3, floats); break;
        case GL_FLOAT_VEC4: glUniform4fv(at, uniform.count / 4, floats); break;
        case GL_FLOAT_MAT2: glUniformMatrix2fv(at, uniform.count / 4, GL_FALSE, floats); break;
        case GL_FLOAT_MAT3: glUniformMatrix3fv(at, uniform.count / 9, GL_FALSE, floats); break;
        case GL_FLOAT_MAT4: glUniformMatrix4fv(at, uniform.count / 16, GL_FALSE, floats); break;
        case GL_INT_VEC2: case GL_BOOL_VEC2: glUniform2iv(at, uniform.count / 2, ints); break;
        case GL_INT_VEC3: case GL_BOOL_VEC3: glUniform3iv(at, uniform.count / 3, ints); break;
        case GL_INT_VEC4: case GL_BOOL_VEC4: glUniform4iv(at, uniform.count / 4, ints); break;
        // Unsigned uniforms need the uiv calls, since GL refuses the iv ones for them. Booleans
        // accept iv.
        case GL_UNSIGNED_INT: glUniform1uiv(at, uniform.count, words); break;
        case GL_UNSIGNED_INT_VEC2: glUniform2uiv(at, uniform.count / 2, words); break;
        case GL_UNSIGNED_INT_VEC3: glUniform3uiv(at, uniform.count / 3, words); break;
        case GL_UNSIGNED_INT_VEC4: glUniform4uiv(at, uniform.count / 4, words); break;
        // Single ints, booleans and samplers.
        default: glUniform1iv(at, uniform.count, ints); break;
        }
    }
}

HRESULT CreateShaderProgram(IDirect3DDevice9* device, const char* vertexSource, const char* fragmentSource,
                            IShaderProgram** program, std::string* errors)
{
    // The cast gives null both for a null device and for another implementation of the interface.
    auto* ours = dynamic_cast<Device*>(device);
    if (ours == nullptr || program == nullptr)
        return D3DERR_INVALIDCALL;
    // Stays null when Create fails, so the caller's pointer is cleared on failure.
    ShaderProgram* made = nullptr;
    const HRESULT result = ShaderProgram::Create(*ours, vertexSource, fragmentSource, &made, errors);
    *program = made;
    return result;
}

HRESULT SetShaderProgram(IDirect3DDevice9* device, IShaderProgram* program)
{
    auto* ours = dynamic_cast<Device*>(device);
    auto* shader = dynamic_cast<ShaderProgram*>(program);
    // A null program is allowed and is passed on as null. Any other must be of this class and come
    // from the same device, because its GL name belongs to that device's context.
    if (ours == nullptr || (program != nullptr && (shader == nullptr || &shader->OwnerDevice() != ours)))
        return D3DERR_INVALIDCALL;
    ours->SetShaderProgram(shader);
    return D3D_OK;
}

} // namespace platform::d3d9
