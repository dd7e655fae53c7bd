/*
 * Writes the GLSL 3.30 source of the vertex and fragment shader that a FixedFunctionKey describes.
 * The vertex shader computes position, lighting, texture coordinates and a fog value and passes
 * them on in v_ variables; the fragment shader runs the texture stages in order, then adds
 * specular, fog and the alpha test. Both have to be built from equal keys, because each derives
 * its v_ declarations from the key on its own and they must match to link. Helpers append text
 * that uses local names declared earlier in the generated main, so the order of the calls matters.
 */
#include "platform/d3d9/gl/FixedFunctionShaders.h"

#include <cstdarg>
#include <cstdio>

namespace platform::d3d9 {

// Direct3D samples pixels at integer coordinates and OpenGL at half
// integers, so positions move by (almost) half a pixel; d3d_PositionFixup
// holds that move in clip units. Rows are stored top row first, which flips
// y; depth 0..1 becomes OpenGL's -1..1.
const char kClipConversionGlsl[] = R"(
uniform vec4 d3d_PositionFixup;
vec4 d3d_ToGlPosition(vec4 clip)
{
    return vec4(clip.x + d3d_PositionFixup.x * clip.w, -clip.y + d3d_PositionFixup.y * clip.w,
                2.0 * clip.z - clip.w, clip.w);
}
)";

namespace {

// The attribute lets the compiler check the arguments against the format string.
void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Text beyond 511 characters is cut without notice, so each call must stay below that once
// expanded. The point light block, at roughly 400, is the longest; longer fixed text is added with
// += instead.
void Append(std::string& out, const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    out += line;
}

// Names the vertex attribute itself, not the local diffuse or specular, so lighting can overwrite
// those locals without changing its own inputs.
const char* SourceColor(MaterialSource source, const char* material)
{
    switch (source) {
    case MaterialSource::kColor0: return "d3d_Color0";
    case MaterialSource::kColor1: return "d3d_Color1";
    default: return material;
    }
}

// The vertex's texture coordinate set padded as Direct3D pads it before a
// texture transform: the component after the last given one is 1.
std::string PaddedTexCoord(int set, int size)
{
    char text[96];
    // The 1 lets a texture matrix translate: (u, v) becomes (u, v, 1, 0), so the matrix's third
    // column is added to the result. An absent set reads as (0, 0) padded the same way.
    switch (size) {
    case 1: std::snprintf(text, sizeof text, "vec4(d3d_TexCoord%d.x, 1.0, 0.0, 0.0)", set); break;
    case 2: std::snprintf(text, sizeof text, "vec4(d3d_TexCoord%d.xy, 1.0, 0.0)", set); break;
    case 3: std::snprintf(text, sizeof text, "vec4(d3d_TexCoord%d.xyz, 1.0)", set); break;
    case 4: std::snprintf(text, sizeof text, "d3d_TexCoord%d", set); break;
    default: std::snprintf(text, sizeof text, "vec4(0.0, 0.0, 1.0, 0.0)"); break;
    }
    return text;
}

// Appends code that reads normal and viewPosition, both in view space, and overwrites diffuse and
// specular. These four locals must already be declared in the generated main.
void AppendLighting(std::string& vs, const FixedFunctionKey& key)
{
    const char* matDiffuse = SourceColor(key.diffuseSource, "ff_MaterialDiffuse");
    const char* matAmbient = SourceColor(key.ambientSource, "ff_MaterialAmbient");
    const char* matSpecular = SourceColor(key.specularSource, "ff_MaterialSpecular");
    const char* matEmissive = SourceColor(key.emissiveSource, "ff_MaterialEmissive");
    vs += "    vec3 ambientSum = vec3(0.0);\n    vec3 diffuseSum = vec3(0.0);\n    vec3 specularSum = vec3(0.0);\n";
    // The eye sits at the origin of view space and looks along +z. Without a local viewer the
    // direction to it is the constant -z, which saves a normalize per vertex.
    if (key.specular) {
        vs += key.localViewer ? "    vec3 toEye = -normalize(viewPosition);\n"
                              : "    vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
    }
    for (int i = 0; i < key.lightCount; ++i) {
        // Each light gets its own block, so names such as toLight and strength can be declared
        // again for the next one.
        vs += "    {\n";
        // A directional light has no position, so range and attenuation do not apply. Its
        // direction is used without normalising, so its length would scale the result.
        if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
            Append(vs, "        vec3 toLight = -ff_LightDirection[%d].xyz;\n        float strength = 1.0;\n", i);
        } else {
            // Position w holds the range, beyond which the strength is 0. With attenuation (1, 0,
            // 0.25) at distance 2 the divisor is 1 + 0 + 0.25 * 4 = 2 and the strength 0.5. The
            // tests on distance and divisor keep a vertex at the light, or an all-zero
            // attenuation, from dividing by zero.
            Append(vs,
                   "        vec3 offset = ff_LightPosition[%d].xyz - viewPosition;\n"
                   "        float distance = length(offset);\n"
                   "        vec3 toLight = distance > 0.0 ? offset / distance : vec3(0.0, 0.0, -1.0);\n"
                   "        vec3 a = ff_LightAttenuation[%d].xyz;\n"
                   "        float divisor = a.x + a.y * distance + a.z * distance * distance;\n"
                   "        float strength = distance <= ff_LightPosition[%d].w && divisor > 0.0 ? 1.0 / divisor : 0.0;\n",
                   i, i, i);
            // spot.x is the cosine at which full strength ends and spot.y the one where light
            // stops; the exponent is in the direction's w. With spot (0.9, 0.7), rho 0.8 and
            // exponent 1 the strength is multiplied by 0.1 / 0.2 = 0.5. The division is reached
            // only when spot.y < rho < spot.x, so its divisor is positive.
            if (key.lightTypes[i] == D3DLIGHT_SPOT) {
                Append(vs,
                       "        float rho = dot(-toLight, ff_LightDirection[%d].xyz);\n"
                       "        vec4 spot = ff_LightSpot[%d];\n"
                       "        if (rho <= spot.y) strength = 0.0;\n"
                       "        else if (rho < spot.x) strength *= pow((rho - spot.y) / (spot.x - spot.y), ff_LightDirection[%d].w);\n",
                       i, i, i);
            }
        }
        // Ambient light fades with distance and cone but ignores the angle to the surface, so it
        // also reaches vertices facing away.
        Append(vs,
               "        float nDotL = dot(normal, toLight);\n"
               "        ambientSum += strength * ff_LightAmbient[%d].rgb;\n"
               "        diffuseSum += strength * max(nDotL, 0.0) * ff_LightDiffuse[%d].rgb;\n",
               i, i);
        // Highlights need a surface that faces the light. Power 0 is handled apart because pow(0,
        // 0) is undefined in GLSL.
        if (key.specular) {
            Append(vs,
                   "        if (nDotL > 0.0) {\n"
                   "            float nDotH = max(dot(normal, normalize(toLight + toEye)), 0.0);\n"
                   "            float shine = ff_MaterialPower > 0.0 ? pow(nDotH, ff_MaterialPower) : 1.0;\n"
                   "            specularSum += strength * shine * ff_LightSpecular[%d].rgb;\n"
                   "        }\n",
                   i);
        }
        vs += "    }\n";
    }
    // The ambient colour is used twice, for the global light and for the lights' own ambient sum.
    // Alpha comes from the diffuse source alone, and clamping happens once, after all lights are
    // added.
    Append(vs,
           "    diffuse.rgb = %s.rgb + ff_GlobalAmbient.rgb * %s.rgb + ambientSum * %s.rgb + diffuseSum * %s.rgb;\n"
           "    diffuse = clamp(vec4(diffuse.rgb, %s.a), 0.0, 1.0);\n",
           matEmissive, matAmbient, matAmbient, matDiffuse, matDiffuse);
    // Either branch replaces the vertex's own specular colour. With specular off, alpha becomes 1,
    // so fog taken from specular alpha leaves the pixel unfogged.
    if (key.specular)
        Append(vs, "    specular = clamp(vec4(specularSum * %s.rgb, %s.a), 0.0, 1.0);\n", matSpecular, matSpecular);
    else
        vs += "    specular = vec4(0.0, 0.0, 0.0, 1.0);\n";
}

void AppendTexCoords(std::string& vs, const FixedFunctionKey& key)
{
    for (int s = 0; s < key.stageCount; ++s) {
        const StageKey& stage = key.stages[s];
        if (!stage.sampled || !stage.textureBound)
            continue;
        std::string source;
        // Shifting back by 16 restores the D3DTSS_TCI_ value that the key stores in one byte. The
        // generated sources use normal and viewPosition, which NeedsViewSpace makes the caller
        // declare.
        switch (stage.texCoordSource << 16) {
        case D3DTSS_TCI_CAMERASPACENORMAL: source = "vec4(normal, 1.0)"; break;
        case D3DTSS_TCI_CAMERASPACEPOSITION: source = "vec4(viewPosition, 1.0)"; break;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR: source = "vec4(reflect(normalize(viewPosition), normal), 1.0)"; break;
        case D3DTSS_TCI_SPHEREMAP:
            source = "d3d_SphereMap(reflect(normalize(viewPosition), normal))";
            break;
        default: source = PaddedTexCoord(stage.texCoordSet, stage.texCoordSize); break;
        }
        // Any non-zero count applies the full matrix; the count itself matters later, when
        // AppendStage picks the divisor of a projected lookup.
        if (stage.transformCount != 0)
            Append(vs, "    v_TexCoord%d = ff_TextureMatrix[%d] * %s;\n", s, s, source.c_str());
        else
            Append(vs, "    v_TexCoord%d = %s;\n", s, source.c_str());
    }
}

// Appends a bare expression that the caller wraps in clamp; 1 means no fog. In the linear form y
// is the end distance and z the reciprocal of the fog's length: fog from 50 to 100 has y = 100 and
// z = 0.02, so distance 75 gives 25 * 0.02 = 0.5. A mode other than EXP and EXP2 takes this linear
// form.
void AppendFogFactor(std::string& out, int mode, const char* distance)
{
    switch (mode) {
    case D3DFOG_EXP: Append(out, "exp(-ff_FogParams.w * %s)", distance); break;
    case D3DFOG_EXP2: Append(out, "exp(-(ff_FogParams.w * %s) * (ff_FogParams.w * %s))", distance, distance); break;
    default: Append(out, "(ff_FogParams.y - %s) * ff_FogParams.z", distance); break;
    }
}

// Only stages that take their coordinates from the vertex count. A set of size 0 needs no
// attribute, since PaddedTexCoord writes a constant for it.
bool UsesTexCoordSet(const FixedFunctionKey& key, int set)
{
    for (int s = 0; s < key.stageCount; ++s) {
        const StageKey& stage = key.stages[s];
        if (stage.sampled && stage.textureBound && stage.texCoordSource == 0 && stage.texCoordSet == set &&
            stage.texCoordSize != 0)
            return true;
    }
    return false;
}

// Pre-transformed vertices answer no because the main function declares both view-space names as
// zero for them. Table fog asks for them even when it ends up using depth.
bool NeedsViewSpace(const FixedFunctionKey& key)
{
    if (key.pretransformed)
        return false;
    if (key.lighting || key.fogKind == FogKind::kVertex || key.fogKind == FogKind::kTable)
        return true;
    for (int s = 0; s < key.stageCount; ++s) {
        if (key.stages[s].sampled && key.stages[s].textureBound && key.stages[s].texCoordSource != 0)
            return true;
    }
    return false;
}

// One argument of a stage: its register, complemented or with its alpha
// spread over all four channels.
std::string Argument(uint8_t arg, int stage)
{
    std::string value;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: value = "diffuse"; break;
    case D3DTA_CURRENT: value = "current"; break;
    case D3DTA_TEXTURE: value = "texel" + std::to_string(stage); break;
    case D3DTA_TFACTOR: value = "ff_TextureFactor"; break;
    case D3DTA_SPECULAR: value = "specular"; break;
    case D3DTA_TEMP: value = "temp"; break;
    case D3DTA_CONSTANT: value = "ff_StageConstant[" + std::to_string(stage) + "]"; break;
    default: value = "current"; break;
    }
    // Replication comes before the complement, so diffuse with both bits becomes (vec4(1.0) -
    // vec4(diffuse.a)).
    if (arg & D3DTA_ALPHAREPLICATE)
        value = "vec4(" + value + ".a)";
    if (arg & D3DTA_COMPLEMENT)
        value = "(vec4(1.0) - " + value + ")";
    return value;
}

// The expression of one operation over arguments a0, a1, a2 (already
// swizzled to .rgb or .a); empty for an operation that keeps the value.
std::string Operation(int op, const std::string& a0, const std::string& a1, const std::string& a2, const char* sw,
                      int stage)
{
    const std::string s = std::to_string(stage);
    // Gives a1 at alpha 1 and a2 at alpha 0, hence the swapped order in mix.
    auto blend = [&](const std::string& alpha) { return "mix(" + a2 + ", " + a1 + ", " + alpha + ")"; };
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    // The brackets make the doubling cover the whole sum: 0.5 and 0.75 give (1.25 - 0.5) * 2 =
    // 1.5, which AppendStage clamps to 1.
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    // The product keeps the sum from passing 1: 0.5 and 0.5 give 1.0 - 0.25 = 0.75.
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA: return blend("diffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA: return blend("texel" + s + ".a");
    case D3DTOP_BLENDFACTORALPHA: return blend("ff_TextureFactor.a");
    case D3DTOP_BLENDCURRENTALPHA: return blend("current.a");
    // Argument 1 is added unscaled, as for a texture colour already multiplied by its alpha; only
    // argument 2 is weighted.
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - texel" + s + ".a)";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    // AppendStage writes this one itself, because it fills all channels from one number.
    case D3DTOP_DOTPRODUCT3: return "";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
    case D3DTOP_MODULATECOLOR_ADDALPHA:
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        // These mix a colour with an alpha, which a single swizzle cannot express. The colour text
        // is built in AppendStage; as an alpha operation, argument 1 passes.
        return std::string(sw) == ".a" ? a1 : "";
    default: return a1; // premodulate and bump mapping are not offered: the first argument passes
    }
}

// Appends one stage to the fragment shader: the texture read, then a block that computes result
// and stores it in current or temp. The texel is declared outside the block, under a name with the
// stage number, so several stages can follow each other in one main.
void AppendStage(std::string& fs, const StageKey& stage, int s)
{
    const char* target = stage.resultToTemp ? "temp" : "current";
    if (stage.sampled) {
        if (stage.textureBound) {
            if (stage.projected) {
                // Projection divides by the last component in use: z for three, w for four, y
                // otherwise. Without a transform, the size of the vertex's own set decides.
                const int count = stage.transformCount != 0 ? stage.transformCount : stage.texCoordSize;
                const char* divisor = count == 4 ? "w" : count == 3 ? "z" : "y";
                Append(fs, "    vec4 texel%d = texture(ff_Sampler[%d], v_TexCoord%d.xy / v_TexCoord%d.%s);\n", s, s, s, s,
                       divisor);
            } else {
                Append(fs, "    vec4 texel%d = texture(ff_Sampler[%d], v_TexCoord%d.xy);\n", s, s, s);
            }
        } else {
            // A stage without a texture reads opaque white.
            Append(fs, "    vec4 texel%d = vec4(1.0);\n", s);
        }
    }
    auto args = [&](const uint8_t* list, const char* sw, std::string out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = Argument(list[i], s) + sw;
    };
    std::string c[3], a[3];
    args(stage.colorArg, ".rgb", c);
    args(stage.alphaArg, ".a", a);
    // Starting from the target's old value means a disabled alpha operation keeps the target's
    // alpha.
    Append(fs, "    {\n        vec4 result = %s;\n", target);

    // Maps 0..1 colours to signed vectors: (1, 0.5, 0.5) with itself gives 4 * 0.25 = 1. The
    // number goes to alpha as well, so the stage's alpha operation is not consulted.
    if (stage.colorOp == D3DTOP_DOTPRODUCT3) {
        Append(fs, "        result = vec4(clamp(4.0 * dot(%s - 0.5, %s - 0.5), 0.0, 1.0));\n", c[1].c_str(), c[2].c_str());
    } else {
        std::string color = Operation(stage.colorOp, c[0], c[1], c[2], ".rgb", s);
        // Replaces the empty text that Operation returned for these four. They take both colour
        // and alpha of argument 1, so the argument is built again with .a.
        switch (stage.colorOp) {
        case D3DTOP_MODULATEALPHA_ADDCOLOR: color = c[1] + " + " + Argument(stage.colorArg[1], s) + ".a * " + c[2]; break;
        case D3DTOP_MODULATECOLOR_ADDALPHA: color = c[1] + " * " + c[2] + " + " + Argument(stage.colorArg[1], s) + ".a"; break;
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
            color = "(1.0 - " + Argument(stage.colorArg[1], s) + ".a) * " + c[2] + " + " + c[1];
            break;
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
            color = "(vec3(1.0) - " + c[1] + ") * " + c[2] + " + " + Argument(stage.colorArg[1], s) + ".a";
            break;
        default: break;
        }
        Append(fs, "        result.rgb = %s;\n", color.c_str());
        if (stage.alphaOp != D3DTOP_DISABLE) {
            // Kept apart because Operation returns no text for it, and an empty assignment would
            // not compile.
            if (stage.alphaOp == D3DTOP_DOTPRODUCT3)
                Append(fs, "        result.a = clamp(4.0 * dot(%s - 0.5, %s - 0.5), 0.0, 1.0);\n",
                       Argument(stage.alphaArg[1], s).c_str(), Argument(stage.alphaArg[2], s).c_str());
            else
                Append(fs, "        result.a = %s;\n", Operation(stage.alphaOp, a[0], a[1], a[2], ".a", s).c_str());
        }
    }
    // Stored only after colour and alpha are done, so both still read the values from before this
    // stage. The clamp keeps each stage's input within 0..1.
    Append(fs, "        %s = clamp(result, 0.0, 1.0);\n    }\n", target);
}

} // namespace

// The generated main follows a fixed order: default colours, position, view-space values,
// lighting, texture coordinates, fog, outputs. Each step uses locals that the earlier ones
// declared or changed; fog from specular alpha, for one, has to see the result of lighting.
std::string FixedFunctionVertexShader(const FixedFunctionKey& key)
{
    std::string vs = "#version 330 core\n";
    // The locations are fixed in the text, so the vertex attribute setup must use the same
    // numbers. Normal, colours and coordinate sets are declared only when the key has a use or a
    // source for them.
    vs += "layout(location = 0) in vec4 d3d_Position;\n";
    if (key.hasNormal)
        vs += "layout(location = 3) in vec3 d3d_Normal;\n";
    if (key.hasColor[0])
        vs += "layout(location = 4) in vec4 d3d_Color0;\n";
    if (key.hasColor[1])
        vs += "layout(location = 5) in vec4 d3d_Color1;\n";
    for (int set = 0; set < static_cast<int>(kMaxTexCoordSets); ++set) {
        if (UsesTexCoordSet(key, set))
            Append(vs, "layout(location = %d) in vec4 d3d_TexCoord%d;\n", kAttributeTexCoord0 + set, set);
    }
    vs += kClipConversionGlsl;
    // Declared for every key, used or not. OpenGL drops the unused ones and reports location -1
    // for them. The sphere map function turns a reflection of (0, 0, 1) into m = 2 * 2 = 4 and so
    // the map's centre (0.5, 0.5).
    vs += "uniform vec4 d3d_ScreenToClip;\nuniform vec2 d3d_DepthRange;\n"
          "uniform mat4 ff_WorldView;\nuniform mat4 ff_WorldViewProjection;\nuniform mat3 ff_NormalMatrix;\n"
          "uniform mat4 ff_TextureMatrix[8];\n"
          "uniform vec4 ff_LightPosition[8];\nuniform vec4 ff_LightDirection[8];\nuniform vec4 ff_LightDiffuse[8];\n"
          "uniform vec4 ff_LightSpecular[8];\nuniform vec4 ff_LightAmbient[8];\nuniform vec4 ff_LightAttenuation[8];\n"
          "uniform vec4 ff_LightSpot[8];\n"
          "uniform vec4 ff_MaterialDiffuse;\nuniform vec4 ff_MaterialAmbient;\nuniform vec4 ff_MaterialSpecular;\n"
          "uniform vec4 ff_MaterialEmissive;\nuniform float ff_MaterialPower;\nuniform vec4 ff_GlobalAmbient;\n"
          "uniform vec4 ff_FogParams;\nuniform vec4 ff_ClipPlane[6];\n"
          "vec4 d3d_SphereMap(vec3 r)\n{\n"
          "    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n"
          "    return vec4(r.x / m + 0.5, r.y / m + 0.5, 1.0, 0.0);\n}\n";
    // The qualifier has to be the same in both shaders, which the fragment shader ensures by
    // deriving it from the same field.
    const char* shading = key.flatShading ? "flat " : "";
    Append(vs, "%sout vec4 v_Diffuse;\n%sout vec4 v_Specular;\n", shading, shading);
    for (int s = 0; s < key.stageCount; ++s) {
        if (key.stages[s].sampled && key.stages[s].textureBound)
            Append(vs, "out vec4 v_TexCoord%d;\n", s);
    }
    if (key.fogKind != FogKind::kNone)
        vs += "out float v_Fog;\n";

    vs += "void main()\n{\n";
    // A vertex without colours counts as white with black specular. The specular alpha of 1 means
    // no fog when the factor is read from it.
    vs += key.hasColor[0] ? "    vec4 diffuse = d3d_Color0;\n" : "    vec4 diffuse = vec4(1.0);\n";
    vs += key.hasColor[1] ? "    vec4 specular = d3d_Color1;\n" : "    vec4 specular = vec4(0.0, 0.0, 0.0, 1.0);\n";
    // Multiplying by w lets OpenGL's own division restore ndc while interpolation stays
    // perspective-correct: a stored 0.5 gives w = 2. This path bypasses d3d_ToGlPosition, so
    // d3d_ScreenToClip has to carry the y flip and pixel shift. Normal and position are set to
    // zero just to keep later text valid.
    if (key.pretransformed) {
        // Screen pixels with reciprocal w: back to clip space of the viewport.
        vs += "    float w = d3d_Position.w != 0.0 ? 1.0 / d3d_Position.w : 1.0;\n"
              "    vec3 ndc = vec3(d3d_Position.xy * d3d_ScreenToClip.xy + d3d_ScreenToClip.zw,\n"
              "                    (d3d_Position.z - d3d_DepthRange.x) * d3d_DepthRange.y * 2.0 - 1.0);\n"
              "    gl_Position = vec4(ndc * w, w);\n"
              "    vec3 normal = vec3(0.0);\n    vec3 viewPosition = vec3(0.0);\n";
    } else {
        vs += "    gl_Position = d3d_ToGlPosition(ff_WorldViewProjection * d3d_Position);\n";
        // The planes arrive in object space, so the vertex needs no world
        // transform of its own.
        for (int i = 0; i < static_cast<int>(kD3DMaxUserClipPlanes); ++i) {
            // Only planes in the key write a distance; OpenGL leaves gl_ClipDistance undefined for
            // an enabled plane that the shader does not write.
            if (key.clipPlanes & (1u << i))
                Append(vs, "    gl_ClipDistance[%d] = dot(ff_ClipPlane[%d], d3d_Position);\n", i, i);
        }
        if (NeedsViewSpace(key)) {
            vs += "    vec3 viewPosition = (ff_WorldView * d3d_Position).xyz;\n";
            if (key.hasNormal) {
                vs += "    vec3 normal = ff_NormalMatrix * d3d_Normal;\n";
                // The test skips a zero normal, for which normalize is undefined.
                if (key.normalizeNormals)
                    vs += "    if (dot(normal, normal) > 0.0) normal = normalize(normal);\n";
            } else {
                // A missing normal makes each nDotL 0, so lighting is left with its emissive and
                // ambient parts.
                vs += "    vec3 normal = vec3(0.0);\n";
            }
        }
        if (key.lighting)
            AppendLighting(vs, key);
    }
    // Has to follow the view-space block, as generated coordinates read normal and viewPosition.
    AppendTexCoords(vs, key);
    switch (key.fogKind) {
    case FogKind::kVertex:
        // Range fog uses the true distance to the eye, the other form only depth along the view
        // axis, which is cheaper but changes as the camera turns.
        vs += key.rangeFog ? "    float fogDistance = length(viewPosition);\n" : "    float fogDistance = viewPosition.z;\n";
        vs += "    v_Fog = clamp(";
        AppendFogFactor(vs, key.fogMode, "fogDistance");
        vs += ", 0.0, 1.0);\n";
        break;
    case FogKind::kFromSpecular: vs += "    v_Fog = specular.a;\n"; break;
    case FogKind::kTable:
        // Table fog passes on a raw distance, not a factor, because the fragment shader evaluates
        // the curve per pixel. The depth form turns OpenGL's -1..1 back into 0..1, so 0 becomes
        // 0.5.
        if (key.pretransformed)
            vs += "    v_Fog = d3d_Position.z;\n";
        else if (key.tableFogFromDepth)
            vs += "    v_Fog = gl_Position.z / gl_Position.w * 0.5 + 0.5;\n";
        else
            vs += "    v_Fog = viewPosition.z;\n";
        break;
    case FogKind::kNone: break;
    }
    vs += "    v_Diffuse = diffuse;\n    v_Specular = specular;\n}\n";
    return vs;
}

// Starts with current as the diffuse colour and temp as zero, then lets the stages change them.
// With no stages the diffuse colour passes straight to specular, fog and alpha test.
std::string FixedFunctionFragmentShader(const FixedFunctionKey& key)
{
    std::string fs = "#version 330 core\n";
    const char* shading = key.flatShading ? "flat " : "";
    Append(fs, "%sin vec4 v_Diffuse;\n%sin vec4 v_Specular;\n", shading, shading);
    for (int s = 0; s < key.stageCount; ++s) {
        if (key.stages[s].sampled && key.stages[s].textureBound)
            Append(fs, "in vec4 v_TexCoord%d;\n", s);
    }
    if (key.fogKind != FogKind::kNone)
        fs += "in float v_Fog;\n";
    fs += "uniform sampler2D ff_Sampler[8];\nuniform vec4 ff_TextureFactor;\nuniform vec4 ff_StageConstant[8];\n"
          "uniform vec4 ff_FogColor;\nuniform vec4 ff_FogParams;\nuniform float ff_AlphaRef;\n"
          "out vec4 d3d_FragColor;\n"
          "void main()\n{\n"
          "    vec4 diffuse = v_Diffuse;\n    vec4 specular = v_Specular;\n"
          "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n";
    // Ascending order matters, since a stage can read what the one before left in current or temp.
    for (int s = 0; s < key.stageCount; ++s)
        AppendStage(fs, key.stages[s], s);
    // Added after the stages, so textures do not tint the highlight, and before fog, so fog covers
    // it. Alpha stays as it was.
    if (key.specular)
        fs += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    // v_Fog is a distance here and goes through the fog curve; for the other kinds it is already a
    // factor. Fog mixes colour only, so the alpha test below sees unfogged alpha.
    if (key.fogKind == FogKind::kTable) {
        fs += "    float fog = clamp(";
        AppendFogFactor(fs, key.fogMode, "v_Fog");
        fs += ", 0.0, 1.0);\n    current.rgb = mix(ff_FogColor.rgb, current.rgb, fog);\n";
    } else if (key.fogKind != FogKind::kNone) {
        fs += "    current.rgb = mix(ff_FogColor.rgb, current.rgb, clamp(v_Fog, 0.0, 1.0));\n";
    }
    // Alpha is rounded to a whole number from 0 to 255, so ff_AlphaRef has to be on that scale:
    // 0.5 gives floor(127.5 + 0.5) = 128. The D3DCMP value indexes the operator table, where
    // GREATEREQUAL, 7, finds ">=".
    if (key.alphaFunc != 0) {
        static const char* const kComparisons[] = {"", "false", "<", "==", "<=", ">", "!=", ">=", "true"};
        const int func = key.alphaFunc <= 8 ? key.alphaFunc : 8;
        // Direct3D compares the 8-bit alpha with the 8-bit reference.
        fs += "    float alpha8 = floor(current.a * 255.0 + 0.5);\n";
        if (func == D3DCMP_NEVER)
            fs += "    discard;\n";
        else
            Append(fs, "    if (!(alpha8 %s ff_AlphaRef)) discard;\n", kComparisons[func]);
    }
    fs += "    d3d_FragColor = current;\n}\n";
    return fs;
}

} // namespace platform::d3d9
