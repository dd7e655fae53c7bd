/*
 * Builds GLSL programs from a vertex and a fragment source and records where their uniforms live.
 * LinkProgram compiles both stages, fixes the attribute and output locations, links, and returns a
 * program name that the caller owns, or 0 after releasing what it created. FindDeviceUniforms then
 * fills in a GlProgram whose name is already set; since it also writes the sampler uniforms, the
 * program has to be made current between the two calls.
 */
#include "platform/d3d9/gl/GlProgram.h"

#include "platform/d3d9/gl/VertexLayout.h"

namespace platform::d3d9 {
namespace {

// The compiler's or linker's messages about a shader or program.
template <class GetLength, class GetLog>
std::string InfoLog(GLuint object, GetLength getLength, GetLog getLog)
{
    // Shaders and programs have separate GL queries of the same shape, so the caller passes the
    // matching pair. The buffer has at least one character even when GL reports no log.
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(object, length, nullptr, log.data());
    return log;
}

// Returns a shader the caller must delete, or 0 on failure. Messages are appended, so text already
// in errors survives; errors may be null.
GLuint CompileShader(GLenum type, const std::string& source, std::string* errors)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    // The null length array tells GL that the source ends at its terminating zero. GL copies the
    // text, so the string need not outlive this call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok)
        return shader;
    if (errors != nullptr)
        *errors += (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                   InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    // The log belongs to the shader object, so it has to be read before this deletion.
    glDeleteShader(shader);
    return 0;
}

struct NamedAttribute {
    const char* name;
    GLuint location;
};

// GL ignores bindings for names a shader does not declare, so one table serves programs with
// different inputs. Both position names share a location, so either one reads the same vertex
// array.
const NamedAttribute kAttributeNames[] = {
    {"d3d_Position", kAttributePosition},         {"d3d_PositionT", kAttributePosition},
    {"d3d_BlendWeight", kAttributeBlendWeight},   {"d3d_BlendIndices", kAttributeBlendIndices},
    {"d3d_Normal", kAttributeNormal},             {"d3d_Color0", kAttributeColor0},
    {"d3d_Color1", kAttributeColor1},             {"d3d_TexCoord0", kAttributeTexCoord0},
    {"d3d_TexCoord1", kAttributeTexCoord0 + 1},   {"d3d_TexCoord2", kAttributeTexCoord0 + 2},
    {"d3d_TexCoord3", kAttributeTexCoord0 + 3},   {"d3d_TexCoord4", kAttributeTexCoord0 + 4},
    {"d3d_TexCoord5", kAttributeTexCoord0 + 5},   {"d3d_TexCoord6", kAttributeTexCoord0 + 6},
    {"d3d_TexCoord7", kAttributeTexCoord0 + 7},   {"d3d_Tangent", kAttributeTangent},
    {"d3d_Binormal", kAttributeBinormal},
};

} // namespace

GLuint LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* errors)
{
    // Both stages are compiled before either result is checked, so a single attempt reports the
    // errors of both.
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, errors);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, errors);
    if (vertex == 0 || fragment == 0) {
        // One of the two may be 0 here, which glDeleteShader silently ignores.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute and output bindings take effect only at the next link, so they have to come before
    // glLinkProgram.
    for (const NamedAttribute& attribute : kAttributeNames)
        glBindAttribLocation(program, attribute.location, attribute.name);
    glBindFragDataLocation(program, 0, "d3d_FragColor");
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so this is
    // correct whether or not the link succeeded.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok)
        return program;
    if (errors != nullptr)
        *errors += "link: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
}

// A uniform that the program lacks, or that the linker dropped as unused, gets location -1. GL
// ignores writes to -1, so such fields need no special case when uploading.
void FindDeviceUniforms(GlProgram* program)
{
    const GLuint name = program->name;
    auto find = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    program->positionFixup = find("d3d_PositionFixup");
    program->screenToClip = find("d3d_ScreenToClip");
    program->depthRange = find("d3d_DepthRange");
    program->worldView = find("ff_WorldView");
    program->worldViewProjection = find("ff_WorldViewProjection");
    program->normalMatrix = find("ff_NormalMatrix");
    program->textureMatrix = find("ff_TextureMatrix");
    program->lightPosition = find("ff_LightPosition");
    program->lightDirection = find("ff_LightDirection");
    program->lightDiffuse = find("ff_LightDiffuse");
    program->lightSpecular = find("ff_LightSpecular");
    program->lightAmbient = find("ff_LightAmbient");
    program->lightAttenuation = find("ff_LightAttenuation");
    program->lightSpot = find("ff_LightSpot");
    program->materialDiffuse = find("ff_MaterialDiffuse");
    program->materialAmbient = find("ff_MaterialAmbient");
    program->materialSpecular = find("ff_MaterialSpecular");
    program->materialEmissive = find("ff_MaterialEmissive");
    program->materialPower = find("ff_MaterialPower");
    program->globalAmbient = find("ff_GlobalAmbient");
    program->fogParams = find("ff_FogParams");
    program->fogColor = find("ff_FogColor");
    program->clipPlane = find("ff_ClipPlane");
    program->textureFactor = find("ff_TextureFactor");
    program->stageConstant = find("ff_StageConstant");
    program->alphaRef = find("d3d_AlphaRef");
    // The reference value has one of two names depending on the kind of program; the field serves
    // both, with the d3d_ name taking precedence.
    if (program->alphaRef < 0)
        program->alphaRef = find("ff_AlphaRef");
    program->alphaFunc = find("d3d_AlphaFunc");
    const GLint samplers = find("ff_Sampler");
    if (samplers >= 0) {
        // Sampler uniforms hold texture unit numbers, so ff_Sampler[3] samples unit 3. The values
        // are kept in the program, so setting them once after linking is enough.
        const GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        glUniform1iv(samplers, 8, units);
    }
}

} // namespace platform::d3d9
