/*
 * Keeps the textures, shadow renderer and material effect in g_FieldRender matched to the screen,
 * the options and the environment. PrepareFieldTargets first strikes feature bits that the
 * hardware cannot serve, then goes through the resources, reusing what still fits and rebuilding
 * or releasing the rest. A resource that cannot be made clears its bit, so later steps treat the
 * feature as absent. The shadow step comes before the effect step, which looks at whether a shadow
 * renderer exists.
 */
#include "render/field/FieldTargets.h"

#include <algorithm>

#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/gfx/D3DApplication.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/FieldMaterialBuild.h"
#include "render/MaterialEffect.h"
#include "render/field/FieldMaterialDraw.h"
#include "render/field/ShadowMap.h"
#include "core/Settings.h"
#include "core/ShaderSupport.h"

namespace {

// The two masks differ in the shadow bits, which depend on the pixel shader check alone.
constexpr uint32_t kNeedPixelShader = kFieldReflect | kFieldNormalMap | kFieldUnder | kFieldShadow;
constexpr uint32_t kNeedVertexShader = kFieldReflect | kFieldNormalMap | kFieldUnder;

// The targets are made at the field's reduced size; everything else loads
// at full size again.
struct ShrinkScope {
    // The destructor sets the divisor back on every way out of the scope. It returns to 1, not to
    // an earlier value, so scopes may not be nested.
    explicit ShrinkScope(UINT divisor) { D3D_SetTextureShrink(divisor); }
    ~ShrinkScope() { D3D_SetTextureShrink(1); }
    ShrinkScope(const ShrinkScope&) = delete;
    ShrinkScope& operator=(const ShrinkScope&) = delete;
};

// Empties the slot as well as releasing the texture, since a null slot is what tells the scene to
// leave a pass out.
void ReleaseTexture(FieldTexture slot)
{
    D3DTexture*& texture = g_FieldRender.textures[slot];
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
}

// A square or rectangular render target in the back-buffer format, made
// again when its size differs; false when it cannot be made.
bool KeepTarget(FieldTexture slot, int width, int height, const char* name)
{
    D3DTexture*& texture = g_FieldRender.textures[slot];
    if (texture != nullptr && (texture->m_width != width || texture->m_height != height))
        ReleaseTexture(slot);
    if (texture != nullptr)
        return true;
    // A side of zero or less, as a back buffer without area would give, counts as a failure and
    // leaves the slot empty.
    if (width <= 0 || height <= 0 ||
        FAILED(D3D_CreateTexture(&texture, width, height, D3DUSAGE_RENDERTARGET, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT))) {
        texture = nullptr;
        return false;
    }
    texture->m_name = name;
    return true;
}

// The environment's image into its slot when wanted and not loaded yet.
void KeepImage(FieldTexture slot, uint32_t bit, const std::string& name)
{
    FieldRenderState& state = g_FieldRender;
    // A filled slot is left alone even if the name has changed; the slot has to be emptied before
    // another image is loaded.
    if ((state.flags & bit) == 0 || name.empty() || state.textures[slot] != nullptr)
        return;
    const char* path = MakeDataPath(kAssetMapMesh, name.c_str());
    // Clearing the bit stops a missing image from being looked up again on the next call.
    if (path == nullptr ||
        FAILED(D3D_LoadTexture(path, &state.textures[slot], 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 0))) {
        state.textures[slot] = nullptr;
        state.flags &= ~bit;
    }
}

// The mirror targets: side (P / divisor) x 2^(level - 1) / shrink.
void KeepMirrorTarget(FieldTexture slot, uint32_t bit, int level, int divisor, int shrink, const char* name)
{
    FieldRenderState& state = g_FieldRender;
    // Level 0 releases the target but leaves the feature bit set, so raising the option later
    // brings the target back.
    if (level <= 0 || (state.flags & bit) == 0) {
        ReleaseTexture(slot);
        return;
    }
    // With targetSize 1024, divisor 4, level 3 and shrink 2 the side is 256 x 4 / 2 = 512. The cap
    // of 16 keeps a large level from shifting past the width of an int.
    const int side = (state.targetSize / divisor) * (1 << std::min(level - 1, 16)) / shrink;
    if (!KeepTarget(slot, side, side, name))
        state.flags &= ~bit;
}

void DestroyShadow()
{
    delete g_FieldRender.shadow;
    g_FieldRender.shadow = nullptr;
}

void DestroyEffect()
{
    if (g_FieldRender.effect != nullptr)
        g_FieldRender.effect->Release();
    delete g_FieldRender.effect;
    g_FieldRender.effect = nullptr;
}

// Callback for ForEachMaterial; context has to be the ReceiverBox that KeepShadow passes. Null
// material entries add nothing to the box.
int VisitReceiverBounds(XFrame*, XMeshContainer* container, SModelMaterial* entry, void* context)
{
    if (entry != nullptr)
        CollectReceiverBounds(container, *entry, *static_cast<ReceiverBox*>(context));
    return 1;
}

void KeepShadow(const SFieldEnv* environment, CFieldMap* map, int previousSize, int shrink)
{
    FieldRenderState& state = g_FieldRender;
    // Value 1 becomes the shadow's darkness, so at zero the whole feature is dropped.
    if (environment->shadowMapValue1 == 0)
        state.flags &= ~kFieldShadow;
    // Compares against the full mask, so every bit of kFieldShadow has to be set.
    if (!IsShadowEnable() || (state.flags & kFieldShadow) != kFieldShadow) {
        DestroyShadow();
        return;
    }
    // The shadow targets take their side from targetSize, so a new size needs a new renderer.
    if (state.shadow != nullptr && previousSize != state.targetSize)
        DestroyShadow();
    if (state.shadow == nullptr) {
        auto* shadow = new ShadowMapRenderer;
        const UINT side = static_cast<UINT>(state.targetSize / shrink);
        // R16F is only the first choice, since CreateTargets moves on to other formats if the
        // device refuses it. When either call fails the renderer is deleted and never reaches the
        // shared state.
        if (FAILED(shadow->LoadShader(nullptr)) || FAILED(shadow->CreateTargets(side, side, D3DFMT_R16F, D3DFMT_D16))) {
            delete shadow;
            state.flags &= ~kFieldShadow;
            return;
        }
        // The bounds are collected once, when the renderer is made, and stay until it is rebuilt.
        ReceiverBox box;
        if (map != nullptr && map->Model() != nullptr)
            map->Model()->ForEachMaterial(VisitReceiverBounds, &box);
        shadow->SetBounds(box.minimum, box.maximum);
        state.shadow = shadow;
    }
    // Copied on every call, so changed environment values apply without a rebuild.
    state.shadow->darkness = environment->shadowMapValue1;
    state.shadow->bias = environment->shadowMapValue2;
}

// One effect serves both normal maps and shadows, so it lives as long as either is in use.
void KeepEffect()
{
    FieldRenderState& state = g_FieldRender;
    const bool bump = IsBumpEnable();
    if ((bump && (state.flags & kFieldNormalMap) != 0) || state.shadow != nullptr) {
        if (state.effect == nullptr)
            state.effect = new MaterialEffect;
        if (state.effect->effect == nullptr) {
            const char* path = MakeDataPath(kAssetShader, "NormalMap");
            if (path == nullptr || FAILED(state.effect->Load(path))) {
                state.flags &= ~kFieldNormalMap;
                DestroyEffect();
            }
        }
    }
    // Tested afresh because a failed load above has cleared the normal map bit and left the effect
    // null.
    if (state.effect != nullptr && (state.shadow != nullptr || (bump && (state.flags & kFieldNormalMap) != 0)))
        state.effect->SetProjection();
    else
        DestroyEffect();
}

} // namespace

int FieldTargetSize(int width, int height)
{
    // For 1280 x 720 the size grows 256, 512, 1024 and stops there, as 1024 is not below 720.
    int size = 256;
    while (size < std::min(width, height))
        size *= 2;
    return size;
}

void PrepareFieldTargets(const SFieldEnv* environment, CFieldMap* map)
{
    if (environment == nullptr || g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return;
    FieldRenderState& state = g_FieldRender;
    const int shrink = GetReduceScale(GetFieldReduce());
    const ShrinkScope scope(static_cast<UINT>(shrink));
    const D3DPRESENT_PARAMETERS& screen = g_D3DApplication->m_presentParameters;
    const int width = static_cast<int>(screen.BackBufferWidth), height = static_cast<int>(screen.BackBufferHeight);
    // Read before targetSize is overwritten, because KeepShadow compares the two.
    const int previousSize = state.targetSize;
    state.targetSize = FieldTargetSize(width, height);

    if (!IsPixelShader20())
        state.flags &= ~kNeedPixelShader;
    if (!IsVertexShader20())
        state.flags &= ~kNeedVertexShader;
    if (!HasStencilBuffer())
        state.flags &= ~(kFieldPocket | kFieldClip);

    // The bump option governs the mirrors too: when it is off the level is 0 and both mirror
    // targets are released.
    const int level = IsBumpEnable() ? GetReflectLevel() : 0;
    if (level > 0 && (state.flags & kFieldReflect) != 0)
        KeepImage(kFieldSkyImage, kFieldSky, environment->skyImage);
    KeepMirrorTarget(kFieldReflectTarget, kFieldReflect, level, 4, shrink, "REFLECT");
    KeepMirrorTarget(kFieldUnderTarget, kFieldUnder, level, 2, shrink, "UNDER");

    if (environment->glareInteger1 == 0 || environment->glareInteger2 == 0)
        state.flags &= ~kFieldGlare;
    if (IsGlareEnable() && (state.flags & kFieldGlare) != 0) {
        // A targetSize of 1024 with shrink 2 gives a glare side of 64, while the scene target
        // keeps the full back-buffer size.
        const int glare = state.targetSize / 8 / shrink;
        if (!KeepTarget(kFieldSceneTarget, width, height, "SCENE") || !KeepTarget(kFieldGlareTarget, glare, glare, "GLARE"))
            state.flags &= ~kFieldGlare;
    }
    // Tests the bit again because a failure above may have cleared it. The two targets exist only
    // as a pair: a scene target left alone would still draw the main pass into itself.
    if (!IsGlareEnable() || (state.flags & kFieldGlare) == 0) {
        ReleaseTexture(kFieldSceneTarget);
        ReleaseTexture(kFieldGlareTarget);
    }

    KeepImage(kFieldBackgroundImage, kFieldBackground, environment->backgroundImage);
    KeepShadow(environment, map, previousSize, shrink);
    KeepEffect();
}

// Direct3D 9 cannot reset a device while textures from the default pool exist, so the render
// targets have to go before a reset.
void ReleaseFieldTargets()
{
    for (int slot = 0; slot < kFieldTextureCount; ++slot)
        ReleaseTexture(static_cast<FieldTexture>(slot));
    DestroyShadow();
    DestroyEffect();
}
