/*
 * Draws the listed models once in a fixed order of blend codes, setting the device states each
 * group needs. A call first marks clip surfaces in the stencil, then runs the opaque loop, up to
 * three times when shadows are on, and then draws the multiplied, subtracted, alpha and added
 * groups, with the fading entries last. The pass flags in g_FieldRender tell the draw hook which
 * pass is open, so they change together with the shadow object's begin and end calls. The hook can
 * end the call at several points, and the flags then return to their entry value.
 */
#include "render/field/FieldModelPasses.h"

#include <algorithm>

#include "engine/gfx/D3DApplication.h"
#include "render/FieldMap.h"
#include "render/RenderStateRead.h"
#include "render/field/ShadowMap.h"

namespace {

struct SavedFilters {
    DWORD minification = D3DTEXF_LINEAR;
    DWORD magnification = D3DTEXF_LINEAR;
    DWORD anisotropy = 0;
};

// Lives for one call: the entry flags are captured on construction, and the filters and cull mode
// are read in Run before the first draw that uses them.
class ModelPasses {
public:
    explicit ModelPasses(CFieldMap* map)
        : m_device(g_D3DApplication->m_device), m_state(g_FieldRender), m_map(map), m_entryFlags(g_FieldRender.passFlags)
    {
    }

    int Run();

private:
    void Set(D3DRENDERSTATETYPE state, DWORD value) { m_device->SetRenderState(state, value); }
    DWORD Get(D3DRENDERSTATETYPE state) const { return GetRenderStateValue(m_device, state); }
    void Blend(DWORD source, DWORD destination)
    {
        Set(D3DRS_SRCBLEND, source);
        Set(D3DRS_DESTBLEND, destination);
    }
    void Draw(int32_t blend, uint32_t filter) { DrawModels(blend, kAllLayers, filter, m_map); }
    void DrawSorted(int32_t blend, uint32_t filter) { DrawModelsSorted(1, blend, kAllLayers, filter, m_map); }
    // A negative highest layer means that nothing is listed under the code, so the state changes
    // around its draw can be skipped.
    static bool HasEntries(int32_t blend) { return GetHighestModelLayer(blend) >= 0; }
    void SimpleFilters() const
    {
        // Caps the filters at linear and leaves lower ones alone: anisotropic (3) becomes linear
        // (2), while point (1) stays 1.
        SetFieldFilters(1, std::min<DWORD>(m_filters.minification, D3DTEXF_LINEAR),
                        std::min<DWORD>(m_filters.magnification, D3DTEXF_LINEAR), 0);
    }
    void RestoreFilters() const
    {
        SetFieldFilters(1, m_filters.minification, m_filters.magnification, m_filters.anisotropy);
    }
    bool Hook(int code) const
    {
        // With no hook installed the passes go on; an installed one stops them by returning 0.
        return g_FieldDrawHook == nullptr || g_FieldDrawHook(code, m_state.passFlags, m_map) != 0;
    }
    // The hook stopped the call: no shadow pass stays open behind it.
    int Stop()
    {
        // At most one shadow bit is set by these passes at a time, and it tells which end call
        // matches the open pass. EndShadow follows the pass's own end call.
        if ((m_state.passFlags & kPassCaster) != 0) {
            m_state.shadow->EndCasterPass();
            m_state.shadow->EndShadow();
        } else if ((m_state.passFlags & kPassReceiver) != 0) {
            m_state.shadow->EndPass();
            m_state.shadow->EndShadow();
        }
        m_state.passFlags = m_entryFlags;
        return 0;
    }
    // The alpha-tested codes; the scene's own iteration draws them with the
    // simple filters.
    void DrawCutOut(int32_t blend, int iteration)
    {
        // From iteration 1 on the simple filters are already in force, so only iteration 0
        // switches them, and it switches back because further scene draws follow.
        if (iteration == 0)
            SimpleFilters();
        Draw(blend, kMaterialOrdinaryPass | kMaterialTransPass);
        if (iteration == 0)
            RestoreFilters();
    }
    void StencilMask();
    void DrawPocket(int iteration);
    bool OpaqueIteration(int iteration);
    void DrawTranslucentTrans();

    IDirect3DDevice9* m_device;
    FieldRenderState& m_state;
    CFieldMap* m_map;
    const uint32_t m_entryFlags;
    SavedFilters m_filters;
    DWORD m_cull = D3DCULL_CCW;
    bool m_shadows = false;
};

// Stencil 1 where a clip surface lies; overlapping surfaces saturate
// instead of wrapping back to 0, which the later passes would read as none.
void ModelPasses::StencilMask()
{
    const DWORD shade = Get(D3DRS_SHADEMODE);
    Set(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    Set(D3DRS_ZENABLE, FALSE);
    Set(D3DRS_ZWRITEENABLE, FALSE);
    Set(D3DRS_STENCILENABLE, TRUE);
    Set(D3DRS_STENCILREF, 0);
    Set(D3DRS_STENCILMASK, 0xFFFFFFFF);
    Set(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    // Only pixels still at 0 pass. The first clip surface raises a pixel to 1, a second one fails
    // the test and keeps it, so the value matches the reference 1 that DrawPocket tests for.
    Set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    Set(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
    Set(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    Set(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    SimpleFilters();
    Blend(D3DBLEND_ZERO, D3DBLEND_ONE);
    Draw(kBlendCopy, kMaterialClipPass);
    RestoreFilters();
    Set(D3DRS_SHADEMODE, shade);
    // Depth testing and writing must be back on before the opaque loop, which does not set them
    // itself.
    Set(D3DRS_ZENABLE, TRUE);
    Set(D3DRS_ZWRITEENABLE, TRUE);
    Set(D3DRS_STENCILENABLE, FALSE);
}

void ModelPasses::DrawPocket(int iteration)
{
    // Casters are drawn without the stencil test, since the mask was made from the viewing camera
    // and not for the shadow map.
    if (iteration == 1) {
        Draw(kBlendCopy, kMaterialPocketPass);
        return;
    }
    Set(D3DRS_STENCILENABLE, TRUE);
    // Limits the draw to pixels that StencilMask raised to 1; those left at 0 are rejected.
    Set(D3DRS_STENCILREF, 1);
    Set(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    Set(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    if (iteration == 2) {
        Draw(kBlendCopy, kMaterialPocketPass);
    } else {
        // Only the scene iteration blends here, and it returns to plain overwriting for the
        // ordinary opaque draw that comes next.
        Set(D3DRS_ALPHABLENDENABLE, TRUE);
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        Draw(kBlendCopy, kMaterialPocketPass);
        Set(D3DRS_ALPHABLENDENABLE, FALSE);
        Blend(D3DBLEND_ONE, D3DBLEND_ZERO);
    }
    Set(D3DRS_STENCILENABLE, FALSE);
}

// Iteration 0 draws the scene, 1 the casters into the shadow map and 2 the
// receivers over the scene; false when the hook stopped.
bool ModelPasses::OpaqueIteration(int iteration)
{
    constexpr uint32_t kOrdinaryOrTrans = kMaterialOrdinaryPass | kMaterialTransPass;
    // An iteration ends with culling off and blending on, so the opaque states are set afresh each
    // time.
    Set(D3DRS_CULLMODE, m_cull);
    Set(D3DRS_ALPHABLENDENABLE, FALSE);
    Set(D3DRS_ALPHATESTENABLE, FALSE);
    Blend(D3DBLEND_ONE, D3DBLEND_ZERO);
    if (iteration == 1) {
        SimpleFilters();
        // No usable light projection this frame: the scene goes unshadowed.
        if (FAILED(FitShadowMap(m_state.shadow))) {
            m_shadows = false;
            return true;
        }
        m_state.shadow->BeginCasterPass();
        // Adding works as setting the bit only while it is clear: kPassCaster added twice would
        // give 0x20000000, which is kPassReceiver. Each addition therefore needs its subtraction
        // at the end of the pass.
        m_state.passFlags += kPassCaster;
    } else if (iteration == 2) {
        m_state.shadow->BeginReceiverPass();
        m_state.passFlags += kPassReceiver;
    }
    if ((m_state.flags & kFieldPocket) != 0)
        DrawPocket(iteration);
    Draw(kBlendCopy, kOrdinaryOrTrans);
    Set(D3DRS_CULLMODE, D3DCULL_NONE);
    Set(D3DRS_ALPHATESTENABLE, TRUE);
    if (HasEntries(kBlendMask))
        DrawCutOut(kBlendMask, iteration);
    // First of two draws of this code; Run draws it again after the sorted alpha models, with the
    // alpha comparison turned to less.
    Draw(kBlendAnti, kOrdinaryOrTrans);
    Set(D3DRS_CULLMODE, m_cull);
    // Called in each iteration that gets this far, with the same code; the hook can tell them
    // apart by the pass flags, which are 0, 0x10000000 and 0x20000000 in an unmirrored main pass.
    if (!Hook(kHookOpaque))
        return false;
    if (iteration == 0)
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    Set(D3DRS_ALPHABLENDENABLE, TRUE);
    Set(D3DRS_ALPHATESTENABLE, FALSE);
    DrawSorted(kBlendCopyA, kOrdinaryOrTrans);
    Set(D3DRS_CULLMODE, D3DCULL_NONE);
    if (HasEntries(kBlendCopyM)) {
        Set(D3DRS_ALPHATESTENABLE, TRUE);
        DrawCutOut(kBlendCopyM, iteration);
        Set(D3DRS_ALPHATESTENABLE, FALSE);
    }
    // Fading entries cast their shadow here although their visible draw waits for
    // DrawTranslucentTrans. The alpha test is on so that their alpha can cut the shape.
    if (iteration == 1 && (m_state.flags & kFieldTrans) != 0) {
        Set(D3DRS_CULLMODE, m_cull);
        Set(D3DRS_ALPHATESTENABLE, TRUE);
        DrawSorted(kBlendAlpha, kMaterialTransPass);
        Set(D3DRS_ALPHATESTENABLE, FALSE);
    }
    if (iteration == 1) {
        m_state.passFlags -= kPassCaster;
        m_state.shadow->EndCasterPass();
    } else if (iteration == 2) {
        m_state.passFlags -= kPassReceiver;
        m_state.shadow->EndPass();
    }
    return true;
}

// The fading entries last, over everything else; with shadows they are
// darkened again where they receive one.
void ModelPasses::DrawTranslucentTrans()
{
    const int runs = m_shadows ? 2 : 1;
    for (int run = 0; run < runs; ++run) {
        if (run == 1) {
            // Run has already closed the shadow after the opaque loop, so it is fitted again for
            // this receiver pass. On failure nothing has been opened and the flags are unchanged,
            // so leaving the loop is enough.
            if (FAILED(FitShadowMap(m_state.shadow)))
                break;
            m_state.shadow->BeginReceiverPass();
            m_state.passFlags += kPassReceiver;
        }
        Set(D3DRS_CULLMODE, m_cull);
        if (run == 0)
            Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        DrawSorted(kBlendAlpha, kMaterialTransPass);
        Set(D3DRS_ALPHATESTENABLE, FALSE);
        if (run == 1) {
            m_state.passFlags -= kPassReceiver;
            m_state.shadow->EndPass();
            m_state.shadow->EndShadow();
        }
    }
}

int ModelPasses::Run()
{
    constexpr uint32_t kOrdinaryOrTrans = kMaterialOrdinaryPass | kMaterialTransPass;
    // The reflected image has its winding reversed, so its front faces survive only with the
    // opposite cull mode.
    Set(D3DRS_CULLMODE, (m_state.passFlags & kPassReflect) != 0 ? D3DCULL_CW : D3DCULL_CCW);
    if (!Hook(kHookPassStart))
        return Stop();
    // Read after the start hook, so filters or a cull mode that the hook has set are the ones used
    // and restored later. Stage 0 stands for both stages that the filters are written to.
    m_device->GetSamplerState(0, D3DSAMP_MINFILTER, &m_filters.minification);
    m_device->GetSamplerState(0, D3DSAMP_MAGFILTER, &m_filters.magnification);
    m_device->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &m_filters.anisotropy);
    m_cull = Get(D3DRS_CULLMODE);
    Set(D3DRS_ZWRITEENABLE, TRUE);
    // Equality must pass, because receivers are drawn again at the depth the scene has already
    // written.
    Set(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    Set(D3DRS_ALPHABLENDENABLE, FALSE);
    Set(D3DRS_ALPHATESTENABLE, FALSE);
    if ((m_state.flags & kFieldClip) != 0)
        StencilMask();

    // Both shadow bits must be present: 0x10000000 alone does not equal the mask. Mirrored passes
    // go without shadows.
    m_shadows = m_state.shadow != nullptr && (m_state.flags & kFieldShadow) == kFieldShadow &&
                (m_state.passFlags & kPassMirrored) == 0;
    if (m_shadows) {
        // The shadow takes its light from device light 0, handed over before the loop because
        // iteration 1 fits the map.
        D3DLIGHT9 light{};
        m_device->GetLight(0, &light);
        m_state.shadow->SetLight(light);
    }
    // The bound is evaluated on each turn. If iteration 1 clears m_shadows, the next test is 2 < 1
    // and the receiver iteration is not run.
    for (int iteration = 0; iteration < (m_shadows ? 3 : 1); ++iteration) {
        if (!OpaqueIteration(iteration))
            return Stop();
    }
    if (m_shadows) {
        m_state.shadow->EndShadow();
        Set(D3DRS_CULLMODE, D3DCULL_NONE);
        Set(D3DRS_ALPHABLENDENABLE, TRUE);
        Set(D3DRS_ALPHATESTENABLE, FALSE);
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    }
    SimpleFilters();
    Set(D3DRS_CULLMODE, D3DCULL_NONE);
    Set(D3DRS_ZWRITEENABLE, FALSE);
    if (HasEntries(kBlendMulti)) {
        // Multiplies the screen by the source: 0.8 under a source of 0.5 becomes 0.4, and white
        // changes nothing.
        Blend(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR);
        Draw(kBlendMulti, kOrdinaryOrTrans);
    }

    // Saved before unlit changes them, so relit writes back the values found, including a fog that
    // was off.
    const DWORD fog = Get(D3DRS_FOGENABLE), specular = Get(D3DRS_SPECULARENABLE), lighting = Get(D3DRS_LIGHTING);
    const DWORD fogColour = fog != 0 ? Get(D3DRS_FOGCOLOR) : 0;
    const auto unlit = [&] {
        Set(D3DRS_FOGENABLE, FALSE);
        Set(D3DRS_SPECULARENABLE, FALSE);
        Set(D3DRS_LIGHTING, FALSE);
    };
    const auto relit = [&] {
        Set(D3DRS_FOGENABLE, fog);
        Set(D3DRS_SPECULARENABLE, specular);
        Set(D3DRS_LIGHTING, lighting);
    };
    unlit();
    // Subtracted colour fades to none with distance: its fog is black.
    if (fog != 0)
        Set(D3DRS_FOGCOLOR, 0);
    // Scales the screen by one minus the source: 0.8 under 0.25 becomes 0.6, and black changes
    // nothing.
    Blend(D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
    Draw(kBlendSub, kOrdinaryOrTrans);
    if (!Hook(kHookSub))
        return Stop();
    if (fog != 0)
        Set(D3DRS_FOGCOLOR, fogColour);
    relit();

    Set(D3DRS_CULLMODE, D3DCULL_NONE);
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    Set(D3DRS_ZWRITEENABLE, FALSE);
    // Fading entries are left out by the filter, as DrawTranslucentTrans draws them at the end;
    // including them would blend them twice.
    DrawSorted(kBlendAlpha, kMaterialOrdinaryPass);
    Set(D3DRS_CULLMODE, D3DCULL_NONE);
    if (!Hook(kHookAlpha))
        return Stop();
    if (HasEntries(kBlendAnti)) {
        Set(D3DRS_ALPHATESTENABLE, TRUE);
        // Takes the pixels on the other side of the alpha reference. Greater-or-equal must be put
        // back afterwards, since nothing else in these passes sets the comparison.
        Set(D3DRS_ALPHAFUNC, D3DCMP_LESS);
        Draw(kBlendAnti, kOrdinaryOrTrans);
        Set(D3DRS_ALPHATESTENABLE, FALSE);
        Set(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    }
    DrawSorted(kBlendAlpha2, kOrdinaryOrTrans);

    Set(D3DRS_CULLMODE, D3DCULL_NONE);
    unlit();
    // Adds the source weighted by its alpha: 0.4 at alpha 0.5 over 0.3 gives 0.5.
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    Draw(kBlendAdd, kOrdinaryOrTrans);
    if (!Hook(kHookAdd))
        return Stop();
    relit();
    if (fog != 0)
        Set(D3DRS_FOGCOLOR, fogColour);

    if ((m_state.flags & kFieldTrans) != 0)
        DrawTranslucentTrans();
    RestoreFilters();
    return 1;
}

} // namespace

void SetFieldFilters(DWORD lastStage, DWORD minification, DWORD magnification, DWORD anisotropy)
{
    IDirect3DDevice9* device = g_D3DApplication->m_device;
    // The last stage is included, so a value of 1 sets stages 0 and 1.
    for (DWORD stage = 0; stage <= lastStage; ++stage) {
        device->SetSamplerState(stage, D3DSAMP_MINFILTER, minification);
        device->SetSamplerState(stage, D3DSAMP_MAGFILTER, magnification);
        device->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, anisotropy);
    }
}

int DrawFieldModels(CFieldMap* map)
{
    // With no device there is nothing to draw, and the call counts as complete, because 0 is kept
    // for a stop by the hook.
    if (g_D3DApplication == nullptr || g_D3DApplication->m_device == nullptr)
        return 1;
    ModelPasses passes(map);
    return passes.Run();
}
