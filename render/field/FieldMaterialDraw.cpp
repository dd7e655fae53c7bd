/*
 * Draws single mesh subsets of field models, choosing the look from the material's flags, its
 * extension and the pass flags in g_FieldRender. DrawFieldSubset is the centre: it filters by
 * pass, sets up fog, depth bias, scrolling and rotation, hands over to the shadow map or DrawLook,
 * and then undoes its changes. DrawLook picks an effect technique or fixed texture stages, and
 * those paths end in DrawSubsetCulled, which settles depth test, culling and the number of draws.
 * DrawTransparentSubset wraps DrawFieldSubset in two passes for faded materials. The helpers
 * change device state and count on their callers to restore what they leave behind, so the nesting
 * of set and restore has to be kept.
 */
#include "render/field/FieldMaterialDraw.h"

#include <cmath>
#include <cstring>

#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DEffect.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldMap.h"
#include "render/FieldMaterialBuild.h"
#include "render/MaterialEffect.h"
#include "render/RenderStateRead.h"
#include "render/field/ShadowMap.h"
#include "render/field/SubsetVertices.h"
#include "core/Settings.h"

namespace {

// The third switch alone passes this gate, but TraceRotation then answers false and no turn is
// applied.
constexpr uint32_t kTraceSwitches = kMaterialTrace1 | kMaterialTrace2 | kMaterialTrace3;
constexpr float kPi = 3.14159265358979f;
// The plain technique's wave and height values, which it does not read.
constexpr float kPlainWave = 0.06f, kPlainUnderWave = 0.02f, kPlainHeight = 0.03f;

IDirect3DDevice9* Device() { return g_D3DApplication->m_device; }

DWORD RenderState(D3DRENDERSTATETYPE state) { return GetRenderStateValue(Device(), state); }

IDirect3DBaseTexture9* Native(const D3DTexture* texture) { return texture != nullptr ? texture->m_texture : nullptr; }

// The array may be absent, but an index into a present one is not checked; it must be below the
// container's material count.
D3DTexture* SecondTexture(const XMeshContainer* container, DWORD index)
{
    return container->secondTextures != nullptr ? container->secondTextures[index] : nullptr;
}

D3DTexture* OwnTexture(const XMeshContainer* container, DWORD index)
{
    return container->textures != nullptr ? container->textures[index] : nullptr;
}

void DrawSubset(const SModelMaterial& entry, XMeshContainer* container)
{
    container->MeshData.pMesh->DrawSubset(static_cast<DWORD>(entry.materialIndex));
}

// Leaves the second cull mode set; the caller restores the old one.
void DrawTwice(const SModelMaterial& entry, XMeshContainer* container, DWORD first, DWORD second)
{
    Device()->SetRenderState(D3DRS_CULLMODE, first);
    DrawSubset(entry, container);
    Device()->SetRenderState(D3DRS_CULLMODE, second);
    DrawSubset(entry, container);
}

// Ends the technique only if this effect is the current one, so it can be called after paths that
// never began it.
void EndEffectIfBegun()
{
    MaterialEffect* effect = g_FieldRender.effect;
    if (effect != nullptr && effect->effect != nullptr && D3DEffect::GetCurrent() == effect->effect)
        effect->EndTechnique();
}

// The normal map beside the material's own texture, loaded on first use
// and dropped whenever normal mapping is off for the entry.
D3DTexture* KeepNormalMap(SModelMaterial& entry, const D3DTexture* texture)
{
    SFieldMaterialExtend& extend = *entry.extend;
    // The effect must exist as well, since only its techniques use the map.
    const bool wanted = IsBumpEnable() && (entry.flags & kMaterialNormalMap) != 0 && g_FieldRender.effect != nullptr;
    if (!wanted) {
        // The extension owns one reference to the map, so it is released before the pointer is
        // cleared.
        if (extend.normalMap != nullptr)
            extend.normalMap->Release();
        extend.normalMap = nullptr;
        return nullptr;
    }
    if (extend.normalMap != nullptr)
        return extend.normalMap;
    char path[4096];
    const char* beside = texture != nullptr ? texture->m_fileName.c_str() : nullptr;
    // The shrink is a global texture setting: it is kept here and put back on success and failure
    // alike, or later loads would use the field's reduction.
    const UINT shrink = D3D_GetTextureShrink();
    D3D_SetTextureShrink(static_cast<UINT>(GetReduceScale(GetFieldReduce())));
    const bool named = MakeTexturePath(path, extend.normalMapTexture.c_str(), sizeof(path), beside);
    if (!named ||
        FAILED(D3D_LoadTexture(path, &extend.normalMap, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0))) {
        extend.normalMap = nullptr;
        // Clearing the flag stops a missing or unreadable map from being tried again on every
        // draw; the entry is then drawn without normal mapping.
        entry.flags &= ~kMaterialNormalMap;
    }
    D3D_SetTextureShrink(shrink);
    return extend.normalMap;
}

// Stage 1 on with the second texture for one draw, then off again.
void DrawOnTwoStages(bool reflection, SModelMaterial& entry, XMeshContainer* container, D3DTexture* first,
                     D3DTexture* second, DWORD alphaOperation)
{
    IDirect3DDevice9* device = Device();
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, alphaOperation);
    device->SetTexture(0, Native(first));
    device->SetTexture(1, Native(second));
    DrawSubsetCulled(reflection, entry, container);
    // Stage 1 must be off again, or the next subset would be multiplied by this second texture.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);
}

// The second layer of `@multi`, one texture scrolled twice, or one plain layer.
void DrawLayers(bool reflection, SModelMaterial& entry, XMeshContainer* container, D3DTexture* texture)
{
    IDirect3DDevice9* device = Device();
    const SFieldMaterialExtend& extend = *entry.extend;
    D3DTexture* second = SecondTexture(container, static_cast<DWORD>(entry.materialIndex));
    // Needs both the flag and a texture; a flagged entry without a second texture falls through to
    // the scrolling cases.
    if (second != nullptr && (entry.flags & kMaterialMultiLayer) != 0) {
        DrawOnTwoStages(reflection, entry, container, texture, second, D3DTOP_MODULATE);
        if (extend.scrollMode > 0)
            device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    } else if (extend.scrollMode < 2) {
        device->SetTexture(0, Native(texture));
        DrawSubsetCulled(reflection, entry, container);
    } else {
        // Both stages read coordinate set 0, but each has its own scroll matrix, so the one
        // texture slides over itself.
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        // Multiplying two alphas darkens, and doubling at each stage makes up for it: with 0.5 for
        // the vertex and both texels the result is 0.5, not 0.125.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE2X);
        DrawOnTwoStages(reflection, entry, container, texture, texture, D3DTOP_MODULATE2X);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
}

// The shape of the mirror target the effect samples at screen positions.
void SetMirrorAspect(MaterialEffect* effect, const D3DTexture* mirror)
{
    // Without a mirror the effect keeps the shape it was last given.
    if (mirror == nullptr)
        return;
    effect->aspectWidth = static_cast<uint32_t>(mirror->m_width);
    effect->aspectHeight = static_cast<uint32_t>(mirror->m_height);
}

// The look of the entry outside the shadow passes.
void DrawLook(SModelMaterial& entry, XMeshContainer* container, D3DTexture* texture)
{
    // The entry's extension must not be null; DrawFieldSubset checks that before calling.
    FieldRenderState& state = g_FieldRender;
    const SFieldMaterialExtend& extend = *entry.extend;
    MaterialEffect* effect = state.effect;
    D3DTexture* normalMap = KeepNormalMap(entry, texture);
    // Mirrored passes use no effect at all: both effect branches below are skipped and only the
    // fixed texture stages draw.
    const bool mirrored = (state.passFlags & kPassMirrored) != 0;
    D3DTexture* reflect = state.textures[kFieldReflectTarget];
    D3DTexture* under = state.textures[kFieldUnderTarget];
    if (!mirrored && normalMap != nullptr) {
        const int kind = FieldMaterialTechnique(entry, true, reflect != nullptr, under != nullptr);
        const bool reflecting = (entry.flags & kMaterialReflect) != 0 && reflect != nullptr;
        // The same test as in FieldMaterialTechnique, so the under texture is passed exactly when
        // the technique choice counted it as present.
        const bool underUsed = extend.waterValue2 != 0 && under != nullptr;
        effect->SetMaterialTechnique(kind);
        // One shape serves both targets; the reflection's is preferred and the under target's is
        // used only when there is no reflection.
        SetMirrorAspect(effect, reflect != nullptr ? reflect : underUsed ? under : nullptr);
        effect->SetParameters(Native(texture), Native(normalMap), Native(reflect), underUsed ? Native(under) : nullptr,
                              extend.waterValue1, extend.waterValue2, extend.normalMapValue);
        DrawSubsetCulled(reflecting, entry, container);
        return;
    }
    // No return here: the plain technique is only set up, and DrawLayers below does the drawing
    // with or without it.
    if (!mirrored && effect != nullptr && effect->effect != nullptr && texture != nullptr) {
        effect->SetMaterialTechnique(FieldMaterialTechnique(entry, false, false, false));
        effect->SetParameters(Native(texture), Native(SecondTexture(container, static_cast<DWORD>(entry.materialIndex))),
                              nullptr, nullptr, kPlainWave, kPlainUnderWave, kPlainHeight);
    }
    DrawLayers((state.passFlags & kPassReflect) != 0, entry, container, texture);
}

} // namespace

// One step is 1/65536, the size of a step in a 16-bit depth buffer. The sign is turned round, so
// positive steps pull the surface towards the viewer: 2 gives about -0.0000305, passed as raw
// float bits.
DWORD DepthBiasState(float steps)
{
    const float bias = -steps / 65536.0f;
    DWORD bits;
    std::memcpy(&bits, &bias, sizeof(bits));
    return bits;
}

// Falls back to the given texture when there are no frames. The animation value is the length of
// one whole cycle, in the same unit as time.
D3DTexture* AnimationFrame(const SFieldMaterialExtend& extend, double time, D3DTexture* texture)
{
    const size_t count = extend.animationFrames.size();
    if (count == 0)
        return texture;
    // A zero, negative or NaN cycle length would make the division below useless, so the first
    // frame stands still.
    if (!(extend.animationValue > 0))
        return extend.animationFrames[0];
    // With 4 frames over a cycle of 2, time 2.6 gives floor(5.2) = 5, which wraps to frame 1.
    const double frame = std::floor(time * static_cast<double>(count) / extend.animationValue);
    double wrapped = std::fmod(frame, static_cast<double>(count));
    // fmod keeps the sign, so a negative time is moved back into range: -1 of 4 becomes frame 3.
    if (wrapped < 0)
        wrapped += static_cast<double>(count);
    const auto index = static_cast<size_t>(wrapped);
    return extend.animationFrames[index < count ? index : 0];
}

// Water is decided first, then reflection, then parallax against plain normal mapping. A flag
// counts only if the target it needs exists, so a missing target leads to a simpler technique.
int FieldMaterialTechnique(const SModelMaterial& entry, bool normalMapping, bool reflectTarget, bool underTarget)
{
    const SFieldMaterialExtend& extend = *entry.extend;
    if (!normalMapping)
        return extend.scrollMode > 1 ? kTechniqueDefault2 : kTechniqueDefault;
    const bool reflect = (entry.flags & kMaterialReflect) != 0 && reflectTarget;
    const bool under = extend.waterValue2 != 0 && underTarget;
    if ((entry.flags & kMaterialWater) != 0) {
        if (under)
            return reflect ? kTechniqueWaterUnder : kTechniqueUnder;
        // Without an under target, water uses this one technique whether or not it reflects.
        return kTechniqueWater;
    }
    if (reflect)
        return kTechniqueReflect;
    return extend.normalMapValue != 0 ? kTechniqueParallax : kTechniqueNormalMap;
}

// Turns a model to follow the view direction. The second switch turns it about the y axis, the
// first tilts it about the axis across up and the direction, and both together yaw first and then
// tilt. Without either the answer is false and the rotation is left unwritten.
bool TraceRotation(uint32_t flags, const D3DXVECTOR3& direction, const D3DXVECTOR3& up, D3DXQUATERNION* rotation)
{
    const bool first = (flags & kMaterialTrace1) != 0, second = (flags & kMaterialTrace2) != 0;
    if (!first && !second)
        return false;
    D3DXQuaternionIdentity(rotation);
    if (second) {
        const D3DXVECTOR3 yAxis(0, 1, 0);
        D3DXQuaternionRotationAxis(rotation, &yAxis, std::atan2(direction.x, direction.z));
    }
    if (first) {
        D3DXVECTOR3 axis;
        D3DXVec3Cross(&axis, &up, &direction);
        D3DXVec3Normalize(&axis, &axis);
        const float length = D3DXVec3Length(&direction);
        // The clamp keeps rounding from pushing asin out of its range, and a zero direction counts
        // as level.
        const float sine = length > 0 ? std::fmax(-1.0f, std::fmin(1.0f, -direction.y / length)) : 0.0f;
        D3DXQUATERNION tilt;
        // Looking straight down gives asin(1) - pi/2 = 0, so no tilt; a level view gives -90
        // degrees, which stands a flat-lying model upright.
        D3DXQuaternionRotationAxis(&tilt, &axis, std::asin(sine) - kPi / 2);
        if (second)
            D3DXQuaternionMultiply(rotation, rotation, &tilt);
        else
            *rotation = tilt;
    }
    return true;
}

// Leaves depth test, culling and blend factors as it found them, so that DrawTransparentSubset can
// call through it twice under states of its own.
void DrawSubsetCulled(bool reflection, SModelMaterial& entry, XMeshContainer* container)
{
    IDirect3DDevice9* device = Device();
    const SFieldMaterialExtend& extend = *entry.extend;
    const bool depthGiven = extend.depthTest != kMaterialNotGiven;
    // Read back only when the material overrides it, since it is needed only for the restore.
    const DWORD depth = depthGiven ? RenderState(D3DRS_ZENABLE) : 0;
    if (depthGiven)
        device->SetRenderState(D3DRS_ZENABLE, static_cast<DWORD>(extend.depthTest));
    const DWORD cull = RenderState(D3DRS_CULLMODE);
    // Direct3D's front faces wind clockwise, so culling those draws the back faces first. A mirror
    // image reverses the winding, hence the swapped pair.
    const DWORD backFirst = reflection ? D3DCULL_CCW : D3DCULL_CW;
    const DWORD frontFirst = reflection ? D3DCULL_CW : D3DCULL_CCW;
    if (extend.cullMode == kMaterialNotGiven) {
        // Back faces go first so that the front faces blend over them, not the other way round.
        if (entry.blend == kBlendAlpha || entry.blend == kBlendAlpha2) {
            DrawTwice(entry, container, backFirst, frontFirst);
            device->SetRenderState(D3DRS_CULLMODE, cull);
        } else if (entry.blend == kBlendCopyA) {
            const DWORD source = RenderState(D3DRS_SRCBLEND), destination = RenderState(D3DRS_DESTBLEND);
            // Zero and one leave the colours as they are, so this first draw can only lay down
            // depth; the second then blends with the real factors.
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            DrawSubset(entry, container);
            device->SetRenderState(D3DRS_SRCBLEND, source);
            device->SetRenderState(D3DRS_DESTBLEND, destination);
            DrawSubset(entry, container);
        } else {
            DrawSubset(entry, container);
        }
    } else {
        // 12 means back faces then front, 13 the reverse; other values go to the device unchanged
        // as a Direct3D cull mode.
        if (extend.cullMode == 12)
            DrawTwice(entry, container, backFirst, frontFirst);
        else if (extend.cullMode == 13)
            DrawTwice(entry, container, frontFirst, backFirst);
        else {
            device->SetRenderState(D3DRS_CULLMODE, static_cast<DWORD>(extend.cullMode));
            DrawSubset(entry, container);
        }
        device->SetRenderState(D3DRS_CULLMODE, cull);
    }
    if (depthGiven)
        device->SetRenderState(D3DRS_ZENABLE, depth);
}

// Answers 1 when the subset was drawn or deliberately passed over, and 0 when it has no extension
// or its material index is out of range. Both early exits come before any state is changed, so
// they have nothing to undo.
int DrawFieldSubset(CModel& model, XMeshContainer* container, SModelMaterial& entry, void*)
{
    const FieldRenderState& state = g_FieldRender;
    const uint32_t pass = state.passFlags;
    const bool inReflection = (pass & kPassReflect) != 0;
    // Wave and reflecting materials are left out of mirrored passes; the other two flags limit a
    // material to the reflection pass or keep it out of it.
    if (((entry.flags & (kMaterialWaterWaves | kMaterialReflect)) != 0 && (pass & kPassMirrored) != 0) ||
        ((entry.flags & kMaterialInReflections) != 0 && !inReflection) ||
        ((entry.flags & kMaterialOutOfReflections) != 0 && inReflection))
        return 1;
    // The cast turns a negative index into a huge one, so the single upper check below refuses it
    // too.
    const auto index = static_cast<DWORD>(entry.materialIndex);
    if (entry.extend == nullptr || index >= container->NumMaterials)
        return 0;
    IDirect3DDevice9* device = Device();
    const SFieldMaterialExtend& extend = *entry.extend;
    // Notes whether fog was really on, so that the end of the function does not switch it on for a
    // scene without fog.
    const bool fogOff = (entry.flags & kMaterialFogDisable) != 0 && RenderState(D3DRS_FOGENABLE) != 0;
    if (fogOff)
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    D3DTexture* texture = AnimationFrame(extend, model.m_time, OwnTexture(container, index));
    if ((entry.flags & kMaterialNormalLight) != 0)
        FaceSubsetToLight(container->MeshData.pMesh, entry.indices);
    device->SetMaterial(&container->pMaterials[index].MatD3D);
    if (extend.depthBias != 0)
        device->SetRenderState(D3DRS_DEPTHBIAS, DepthBiasState(extend.depthBias));
    const bool animated = !extend.animationFrames.empty();
    // The scroll mode is the number of texture stages that scroll; the loop near the end switches
    // off the same stages.
    for (int32_t stage = 0; stage < extend.scrollMode; ++stage)
        SetTextureScroll(model.m_time, animated, extend.scrollValues, static_cast<DWORD>(stage));

    D3DXMATRIX world;
    D3DXQUATERNION turn;
    const D3DXVECTOR3 eye(g_D3DApplication->m_eye.x, g_D3DApplication->m_eye.y, g_D3DApplication->m_eye.z);
    const D3DXVECTOR3 target(g_D3DApplication->m_target.x, g_D3DApplication->m_target.y,
                             g_D3DApplication->m_target.z);
    const D3DXVECTOR3 up(g_D3DApplication->m_up.x, g_D3DApplication->m_up.y, g_D3DApplication->m_up.z);
    const bool traced = (entry.flags & kTraceSwitches) != 0 && TraceRotation(entry.flags, target - eye, up, &turn);
    if (traced) {
        device->GetTransform(D3DTS_WORLD, &world);
        D3DXMATRIX rotation;
        D3DXMatrixRotationQuaternion(&rotation, &turn);
        // With row vectors the left matrix acts first, so the model turns about its own origin
        // before it is placed in the world.
        const D3DXMATRIX turned = rotation * world;
        device->SetTransform(D3DTS_WORLD, &turned);
    }

    // The caster pass wins if both shadow flags are set. A material without the matching flag
    // draws nothing but still runs the clean-up below.
    if ((pass & kPassCaster) != 0) {
        if ((entry.flags & kMaterialShadowCaster) != 0 && state.shadow != nullptr) {
            state.shadow->DrawCaster(texture);
            DrawSubsetCulled(inReflection, entry, container);
        }
    } else if ((pass & kPassReceiver) != 0) {
        if ((entry.flags & kMaterialShadowReceiver) != 0 && state.shadow != nullptr) {
            state.shadow->DrawReceiver(texture, extend.transFade);
            DrawSubsetCulled(inReflection, entry, container);
        }
    } else {
        DrawLook(entry, container, texture);
    }

    for (int32_t stage = 0; stage < extend.scrollMode; ++stage)
        device->SetTextureStageState(static_cast<DWORD>(stage), D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // The bias goes back to 0, not to an earlier value, so a bias set by a caller does not survive
    // a biased subset.
    if (extend.depthBias != 0)
        device->SetRenderState(D3DRS_DEPTHBIAS, 0);
    if (traced)
        device->SetTransform(D3DTS_WORLD, &world);
    if (fogOff)
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    // Comes after every path, since DrawLook may have left a technique open that would otherwise
    // affect the next subset.
    EndEffectIfBegun();
    return 1;
}

// Draws bare geometry: material, textures and states are whatever the caller has set.
int DrawClipSubset(CModel&, XMeshContainer* container, SModelMaterial& entry, void*)
{
    DrawSubset(entry, container);
    return 1;
}

int DrawTransparentSubset(CModel& model, XMeshContainer* container, SModelMaterial& entry, void* context)
{
    const FieldRenderState& state = g_FieldRender;
    // Shadow passes and fully opaque materials need no second pass. The negated comparison also
    // sends a NaN fade to the ordinary draw.
    if ((state.passFlags & (kPassCaster | kPassReceiver)) != 0 || entry.extend == nullptr ||
        !(entry.extend->transFade < 1.0f))
        return DrawFieldSubset(model, container, entry, context);
    IDirect3DDevice9* device = Device();
    const DWORD cull = RenderState(D3DRS_CULLMODE);
    if (entry.extend->blendMode != kBlendCopy) {
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // First the pixels that pass the alpha test are drawn and write depth; this relies on the
        // alpha function being greater-or-equal on entry.
        DrawFieldSubset(model, container, entry, context);
        // Then the remaining, fainter pixels are blended without writing depth, so they cannot
        // hide what is drawn behind them later.
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_LESS);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        DrawFieldSubset(model, container, entry, context);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    } else {
        const auto index = static_cast<DWORD>(entry.materialIndex);
        D3DTexture* texture = OwnTexture(container, index);
        device->SetRenderState(D3DRS_CULLMODE, cull);
        // Lays down depth without touching colour, so that the faded draw afterwards can be tested
        // against the nearest surface and inner faces need not show through.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetMaterial(&container->pMaterials[index].MatD3D);
        device->SetTexture(0, Native(texture));
        MaterialEffect* effect = state.effect;
        if (effect != nullptr && effect->effect != nullptr && (state.passFlags & kPassMirrored) == 0) {
            effect->SetMaterialTechnique(kTechniqueDefault);
            effect->SetParameters(Native(texture), Native(SecondTexture(container, index)), nullptr, nullptr,
                                  kPlainWave, kPlainUnderWave, kPlainHeight);
            DrawSubset(entry, container);
            // The technique must be closed here, as DrawFieldSubset below sets up one of its own.
            effect->EndTechnique();
        } else {
            DrawSubset(entry, container);
        }
        // Fixed alpha blending with depth writes off, not the caller's earlier values; these
        // settings also remain after the return.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        DrawFieldSubset(model, container, entry, context);
    }
    device->SetRenderState(D3DRS_CULLMODE, cull);
    return 1;
}

void SetTextureScroll(double time, bool animated, const float scroll[3], DWORD stage)
{
    const double period = scroll[2];
    // A period of 0 scrolls steadily with time; otherwise the offset swings back and forth. With
    // period 4, time 1 gives 0 and time 2 gives cos(pi) = -1.
    double factor = period == 0 ? time : std::cos(2 * static_cast<double>(kPi) * std::fmod(time, period) / period);
    float speed[2] = {scroll[0], scroll[1]};
    // Moves the sign from the factor to the speeds; their products stay the same, so the matrix
    // gets a factor that is never negative.
    if (factor < 0) {
        factor = -factor;
        speed[0] = -speed[0];
        speed[1] = -speed[1];
    }
    const D3DXMATRIX matrix = BuildScrollMatrix(stage, static_cast<float>(factor), animated, speed);
    IDirect3DDevice9* device = Device();
    device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &matrix);
    // Two coordinates leave the transform. The flag stays on until the caller disables it for this
    // stage.
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

D3DXMATRIX BuildScrollMatrix(DWORD stage, float factor, bool animated, const float speed[2])
{
    // The whole turns are dropped; the fraction keeps its sign.
    const float u = speed[0] * factor, v = speed[1] * factor;
    // A speed of -0.5 and a factor of 3.5 give -1.75, which becomes -0.75. Under wrap addressing
    // whole turns make no visible difference, and small offsets keep their precision.
    const float offsetU = u - std::trunc(u), offsetV = v - std::trunc(v);
    D3DXMATRIX matrix;
    if (stage == 0) {
        D3DXMatrixIdentity(&matrix);
    } else {
        D3DXMATRIX scale, turn;
        // The second layer is scaled and turned by about 4 degrees so that it does not line up
        // with the first; animated textures keep nearly their full scale.
        D3DXMatrixScaling(&scale, animated ? 0.98f : 0.6f, animated ? 0.98f : 0.5f, 0);
        D3DXMatrixRotationZ(&turn, 0.0698132f);
        matrix = scale * turn;
    }
    // Direct3D extends two-component coordinates with a 1 in third place, so a texture matrix
    // takes its offset from the third row, not the fourth. It is written last because the product
    // above would overwrite it.
    matrix._31 = offsetU;
    matrix._32 = offsetV;
    return matrix;
}
