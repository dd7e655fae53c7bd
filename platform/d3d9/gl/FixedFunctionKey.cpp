/*
 * Reduces device state and vertex layout to a key of plain bytes that picks a generated shader.
 * FindActiveLights runs first, because the light count and types go into the key and their order
 * is the index order in the shader. BuildFixedFunctionKey then zeroes the key and fills in what
 * matters for the current state. Equality and hash both cover every byte, so a field left at zero
 * lets draws that differ only in irrelevant state share a program.
 */
#include "platform/d3d9/gl/FixedFunctionKey.h"

namespace platform::d3d9 {
namespace {

// Expects three arguments. All of them are tested, even those the operation ignores, so SELECTARG2
// with a leftover texture in argument 1 still counts as reading the texture.
bool ReadsTexture(DWORD op, const DWORD* args)
{
    // These two take the texture's alpha as blend factor whatever their arguments are.
    if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM)
        return true;
    for (int i = 0; i < 3; ++i) {
        // The mask drops the complement and alpha-replicate bits, so a modified texture argument
        // is recognised too.
        if ((args[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
            return true;
    }
    return false;
}

MaterialSource ResolveSource(DWORD source, bool colorVertex, const VertexLayout& layout)
{
    // A vertex colour counts only when the vertex has it.
    if (colorVertex && source == D3DMCS_COLOR1 && layout.hasColor[0])
        return MaterialSource::kColor0;
    if (colorVertex && source == D3DMCS_COLOR2 && layout.hasColor[1])
        return MaterialSource::kColor1;
    return MaterialSource::kMaterial;
}

void BuildFog(const DeviceState& state, const VertexLayout& layout, FixedFunctionKey* key)
{
    const auto& rs = state.renderStates;
    if (!rs[D3DRS_FOGENABLE])
        return;
    // Table fog wins when both modes are set. With fog disabled the key keeps the zero of
    // FogKind::kNone.
    if (rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE) {
        key->fogKind = FogKind::kTable;
        key->fogMode = static_cast<uint8_t>(rs[D3DRS_FOGTABLEMODE]);
        // Table fog measures the eye distance (w) when the projection gives
        // one, else the depth value.
        key->tableFogFromDepth = layout.pretransformed || state.projection._34 == 0.0f;
    } else if (rs[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE && !layout.pretransformed) {
        key->fogKind = FogKind::kVertex;
        key->fogMode = static_cast<uint8_t>(rs[D3DRS_FOGVERTEXMODE]);
        key->rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
    } else {
        // Reached when neither mode is set, and also when pre-transformed vertices come with only
        // a vertex fog mode.
        key->fogKind = FogKind::kFromSpecular;
    }
}

} // namespace

size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const
{
    // FNV-1a over the bytes; the key is zero-filled so padding is stable.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < sizeof key; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    // Where size_t has 32 bits, this keeps the lower half of the hash.
    return static_cast<size_t>(hash);
}

// The result points into state.lights, so it must not outlive the state or a change to that
// container. Enabled lights beyond the limit are dropped.
ActiveLights FindActiveLights(const DeviceState& state)
{
    ActiveLights active;
    for (const LightSlot& slot : state.lights) {
        if (slot.enabled && active.count < kD3DMaxActiveLights)
            active.lights[active.count++] = &slot.light;
    }
    return active;
}

void BuildFixedFunctionKey(const DeviceState& state, const VertexLayout& layout, const ActiveLights& lights,
                           unsigned textureBound, bool colorsUniform, FixedFunctionKey* key)
{
    // Clears padding bytes as well, on which both memcmp and the hash depend.
    std::memset(key, 0, sizeof *key);
    const auto& rs = state.renderStates;
    key->pretransformed = layout.pretransformed;
    key->hasNormal = layout.hasNormal;
    key->hasColor[0] = layout.hasColor[0];
    key->hasColor[1] = layout.hasColor[1];
    key->specular = rs[D3DRS_SPECULARENABLE] != 0;

    // With lighting off, its fields stay zero, so changing a light or a material source then
    // selects no new shader.
    if (rs[D3DRS_LIGHTING] && !layout.pretransformed) {
        key->lighting = 1;
        key->lightCount = lights.count;
        for (int i = 0; i < lights.count; ++i)
            key->lightTypes[i] = static_cast<uint8_t>(lights.lights[i]->Type);
        key->localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        key->normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
        const bool colorVertex = rs[D3DRS_COLORVERTEX] != 0;
        key->diffuseSource = ResolveSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], colorVertex, layout);
        key->ambientSource = ResolveSource(rs[D3DRS_AMBIENTMATERIALSOURCE], colorVertex, layout);
        key->specularSource = ResolveSource(rs[D3DRS_SPECULARMATERIALSOURCE], colorVertex, layout);
        key->emissiveSource = ResolveSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], colorVertex, layout);
    }
    BuildFog(state, layout, key);
    // An always-passing test is stored as 0, the same as no test, so both cases share a program.
    if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS)
        key->alphaFunc = static_cast<uint8_t>(rs[D3DRS_ALPHAFUNC]);
    // Interpolating one colour gives that colour, and a software rasteriser
    // spends far less per pixel on a flat input.
    key->flatShading = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT || (colorsUniform && !key->lighting);
    // The mask keeps one bit per supported plane; with six planes it is (1 << 6) - 1 = 63.
    if (!layout.pretransformed)
        key->clipPlanes = static_cast<uint8_t>(rs[D3DRS_CLIPPLANEENABLE] & ((1u << kD3DMaxUserClipPlanes) - 1));

    for (DWORD s = 0; s < kD3DMaxTextureStages; ++s) {
        const auto& ss = state.stageStates[s];
        // The first disabled stage ends the chain. Later stages stay zero, whatever their states
        // say.
        if (ss[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        StageKey& stage = key->stages[s];
        const DWORD colorArgs[3] = {ss[D3DTSS_COLORARG0], ss[D3DTSS_COLORARG1], ss[D3DTSS_COLORARG2]};
        const DWORD alphaArgs[3] = {ss[D3DTSS_ALPHAARG0], ss[D3DTSS_ALPHAARG1], ss[D3DTSS_ALPHAARG2]};
        stage.colorOp = static_cast<uint8_t>(ss[D3DTSS_COLOROP]);
        stage.alphaOp = static_cast<uint8_t>(ss[D3DTSS_ALPHAOP]);
        for (int i = 0; i < 3; ++i) {
            stage.colorArg[i] = static_cast<uint8_t>(colorArgs[i]);
            stage.alphaArg[i] = static_cast<uint8_t>(alphaArgs[i]);
        }
        stage.resultToTemp = (ss[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        // A disabled alpha operation uses no arguments, so a texture named there must not mark the
        // stage as sampled.
        const bool alphaReads = stage.alphaOp != D3DTOP_DISABLE && ReadsTexture(stage.alphaOp, alphaArgs);
        if (ReadsTexture(stage.colorOp, colorArgs) || alphaReads) {
            stage.sampled = 1;
            stage.textureBound = (textureBound >> s) & 1;
        }
        // Coordinates are left at zero for an unbound stage, since the shader gives it a constant
        // colour.
        if (stage.sampled && stage.textureBound) {
            const DWORD index = ss[D3DTSS_TEXCOORDINDEX];
            // The upper half of the index selects generated coordinates, the low bits the vertex
            // set: 0x20001 gives source 2 and set 1.
            stage.texCoordSource = layout.pretransformed ? 0 : static_cast<uint8_t>((index >> 16) & 0xFF);
            stage.texCoordSet = static_cast<uint8_t>(index & 7);
            stage.texCoordSize = layout.texCoordSize[stage.texCoordSet];
            const DWORD flags = ss[D3DTSS_TEXTURETRANSFORMFLAGS];
            // COUNT4 with PROJECTED is 4 + 256 = 260: the low byte gives count 4, the remaining
            // bit sets projected. A count above 4 means no transform.
            stage.transformCount = static_cast<uint8_t>(flags & 0xFF) <= 4 ? static_cast<uint8_t>(flags & 0xFF) : 0;
            stage.projected = (flags & D3DTTFF_PROJECTED) != 0;
        }
        key->stageCount = static_cast<uint8_t>(s + 1);
    }
}

} // namespace platform::d3d9
