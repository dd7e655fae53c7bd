/*
 * Checks the order and the device state of the field's model passes. The fixture's hook and draw
 * routine record hook codes and drawn entries together with the pass flags of that moment, and the
 * tests compare these lists with the expected order. EnableShadows adds a shadow renderer over a
 * recording effect, which turns the one opaque loop of the main pass into three: plain, caster and
 * receiver. The pass flags are a global that a test sets before the call and that must come back
 * unchanged, even when a hook stops the frame early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "render/field/FieldModelPasses.h"
#include "render/field/FieldScene.h"
#include "tests/render/HeapCounter.h"
#include "render/field/ShadowMap.h"
#include "tests/render/field/RecordingShadowRenderer.h"
#include "tests/render/field/FieldPassFixture.h"

namespace {

constexpr uint32_t kOrdinary = kMaterialOrdinaryPass;
// Either bit means the entry was drawn in a shadow pass; unshadowed draws have neither.
constexpr uint32_t kShadowBits = kPassCaster | kPassReceiver;

class FieldModelPassesTest : public FieldPassFixture {
protected:
    ~FieldModelPassesTest() override
    {
        // Runs before m_effect is destroyed, so the renderer goes while the effect it was given
        // still exists. Clearing the global keeps the next test from finding a dead pointer.
        delete g_FieldRender.shadow;
        g_FieldRender.shadow = nullptr;
    }

    // Shadows as the target set-up leaves them when they are on, over a
    // recording effect: the camera at (0, 10, -10) looks at the origin, the
    // sun shines down at a slant unless a test says otherwise and the bounds
    // hold the scene.
    void EnableShadows(D3DVECTOR sunDirection = {0.3f, -1, 0.2f})
    {
        g_FieldRender.shadow = new ShadowMapRenderer;
        UseRecordingEffect(*g_FieldRender.shadow, m_effect);
        // Makes room for the recorded calls up front, so that the list need not grow while a test
        // counts allocations.
        m_effect.calls.reserve(256);
        g_FieldRender.shadow->SetBounds({-10, 0, -10}, {10, 5, 10});
        g_FieldRender.flags |= kFieldShadow;

        D3DApplication& application = m_recording.application;
        D3DXMATRIX projection, view;
        D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
        application.SetTransform(D3DTS_PROJECTION, &projection);
        application.m_eye = {0, 10, -10};
        application.m_target = {0, 0, 0};
        const D3DXVECTOR3 eye(0, 10, -10), target(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &target, &up);
        application.SetTransform(D3DTS_VIEW, &view);
        D3DLIGHT9 sun{};
        sun.Type = D3DLIGHT_DIRECTIONAL;
        sun.Direction = sunDirection;
        // The sun direction is handed over as light 0 of the device, which is how a test's own
        // direction takes effect.
        m_recording.device.SetLight(0, &sun);
    }

    RecordingEffect m_effect;

    std::vector<int> HookCodes() const
    {
        std::vector<int> codes;
        for (const HookCall& call : s_hookCalls)
            codes.push_back(call.code);
        return codes;
    }

    size_t CountChanges(const std::function<bool(const RecordingDevice::StateChange&)>& matches) const
    {
        return static_cast<size_t>(
            std::count_if(m_recording.device.changes.begin(), m_recording.device.changes.end(), matches));
    }
};

bool RenderState(const RecordingDevice::StateChange& change, D3DRENDERSTATETYPE state, DWORD value)
{
    return change.kind == RecordingDevice::StateChange::Render && change.type == state && change.value == value;
}

TEST_F(FieldModelPassesTest, WithoutShadowsTheOpaqueLoopRunsOnceWithoutAShadowBit)
{
    AddModel({{kBlendCopy, kOrdinary}, {kBlendSub, kOrdinary}, {kBlendAdd, kOrdinary}});
    InstallHook();
    g_FieldRender.passFlags = kPassMain;
    EXPECT_EQ(DrawFieldModels(m_map), 1);
    // Code 0 marks a run of the opaque loop; the shadow test below sees it three times in the same
    // place.
    EXPECT_EQ(HookCodes(), (std::vector<int>{32, 0, 3, 1, 2}));
    ASSERT_EQ(s_drawn.size(), 3u);
    for (const DrawnEntry& drawn : s_drawn)
        EXPECT_EQ(drawn.passFlags & kShadowBits, 0u);
    for (const HookCall& call : s_hookCalls)
        EXPECT_EQ(call.map, m_map);
}

TEST_F(FieldModelPassesTest, ShadowsRunTheOpaqueLoopThriceOnlyInTheMainPass)
{
    AddModel({{kBlendCopy, kOrdinary}});
    EnableShadows();
    InstallHook();
    g_FieldRender.passFlags = kPassMain;
    EXPECT_EQ(DrawFieldModels(m_map), 1);
    EXPECT_EQ(HookCodes(), (std::vector<int>{32, 0, 0, 0, 3, 1, 2}));
    // Index 0 is code 32 and index 1 the plain loop, so 2 and 3 are the caster and receiver runs.
    // The single entry is drawn in each run, hence three records.
    EXPECT_EQ(s_hookCalls[2].passFlags, kPassCaster);
    EXPECT_EQ(s_hookCalls[3].passFlags, kPassReceiver);
    ASSERT_EQ(s_drawn.size(), 3u);
    EXPECT_EQ(s_drawn[1].passFlags, kPassCaster);
    EXPECT_EQ(s_drawn[2].passFlags, kPassReceiver);
    EXPECT_EQ(g_FieldRender.passFlags, kPassMain);

    // Shadows stay switched on here, yet the mirrored passes get one opaque run with their own
    // flag and no shadow bit.
    for (const uint32_t mirrored : {kPassReflect, kPassUnder}) {
        s_hookCalls.clear();
        s_drawn.clear();
        g_FieldRender.passFlags = mirrored;
        EXPECT_EQ(DrawFieldModels(m_map), 1);
        EXPECT_EQ(HookCodes(), (std::vector<int>{32, 0, 3, 1, 2})) << mirrored;
        ASSERT_EQ(s_drawn.size(), 1u);
        EXPECT_EQ(s_drawn[0].passFlags, mirrored);
    }
}

// Without a light projection for the frame (the sun along the view) the
// scene is drawn once, unshadowed, and no shadow pass is left open.
TEST_F(FieldModelPassesTest, AFailedFitDrawsTheFrameWithoutShadows)
{
    AddModel({{kBlendCopy, kOrdinary}});
    // The view runs from (0, 10, -10) to the origin, along (0, -10, 10), which is ten times this
    // sun direction; light and view are exactly parallel, and the fit fails.
    EnableShadows({0, -1, 1});
    InstallHook();
    g_FieldRender.passFlags = kPassMain;
    EXPECT_EQ(DrawFieldModels(m_map), 1);
    EXPECT_EQ(HookCodes(), (std::vector<int>{32, 0, 3, 1, 2}));
    ASSERT_EQ(s_drawn.size(), 1u);
    EXPECT_EQ(s_drawn[0].passFlags & kShadowBits, 0u);
    EXPECT_EQ(g_FieldRender.passFlags, kPassMain);
}

// A stop in the caster or receiver iteration closes that pass, so the next
// pass call starts without a shadow bit.
TEST_F(FieldModelPassesTest, AHookStopLeavesNoShadowPassOpen)
{
    AddModel({{kBlendCopy, kOrdinary}});
    EnableShadows();
    // With shadows a full frame makes seven hook calls, indices 0 to 6, so the loop stops at each
    // of them once. Stopping at n lets n + 1 calls happen, the stopping one included; 2 and 3 fall
    // in the caster and receiver runs. The result 0 tells a stopped frame from a finished one,
    // which gives 1.
    for (const int stopAt : {0, 1, 2, 3, 4, 5, 6}) {
        s_hookCalls.clear();
        InstallHook(stopAt);
        g_FieldRender.passFlags = kPassMain;
        EXPECT_EQ(DrawFieldModels(m_map), 0) << stopAt;
        EXPECT_EQ(g_FieldRender.passFlags, kPassMain) << stopAt;
        EXPECT_EQ(static_cast<int>(s_hookCalls.size()), stopAt + 1);
    }
}

TEST_F(FieldModelPassesTest, SubtractedColourIsFoggedTowardsBlack)
{
    AddModel({{kBlendSub, kOrdinary}, {kBlendCopy, kOrdinary}});
    IDirect3DDevice9* device = &m_recording.device;
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF8090A0);
    g_FieldRender.passFlags = kPassMain;
    EXPECT_EQ(DrawFieldModels(m_map), 1);
    ASSERT_EQ(s_drawn.size(), 2u);
    EXPECT_EQ(s_drawn[0].blend, kBlendCopy);
    EXPECT_EQ(s_drawn[0].fogColour, 0xFF8090A0u);
    EXPECT_EQ(s_drawn[1].blend, kBlendSub);
    // Fog is mixed in before the subtraction, so with black a fully fogged entry takes nothing
    // away; the scene's fog colour would darken what lies behind. The entry was added first but is
    // drawn second, after the copy entry.
    EXPECT_EQ(s_drawn[1].fogColour, 0u);
    EXPECT_EQ(m_recording.device.RenderState(D3DRS_FOGCOLOR), 0xFF8090A0u);
    EXPECT_EQ(m_recording.device.RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
}

// Each of these codes sets something only around its own draw: without
// entries of that code the pass never sets it.
TEST_F(FieldModelPassesTest, EmptyBlendCodesChangeNoState)
{
    using Change = RecordingDevice::StateChange;
    const auto filters = [](const Change& c) { return c.kind == Change::Sampler && c.type == D3DSAMP_MINFILTER; };
    const auto alphaTestOn = [](const Change& c) { return RenderState(c, D3DRS_ALPHATESTENABLE, TRUE); };
    const auto multiply = [](const Change& c) { return RenderState(c, D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR); };
    const auto lessTest = [](const Change& c) { return RenderState(c, D3DRS_ALPHAFUNC, D3DCMP_LESS); };
    struct Case {
        int32_t blend;
        std::function<bool(const Change&)> signature;
    };
    const Case cases[] = {{kBlendMask, filters}, {kBlendCopyM, alphaTestOn}, {kBlendMulti, multiply}, {kBlendAnti, lessTest}};
    AddModel({{kBlendCopy, kOrdinary}});
    g_FieldRender.passFlags = kPassMain;
    DrawFieldModels(m_map);
    for (const Case& item : cases) {
        // The kBlendMask and kBlendCopyM signatures may also occur elsewhere in a frame, so they
        // are compared with a count from a frame without such an entry; the other two must be
        // absent altogether. The recording still holds the last frame drawn, which had no entry of
        // this code.
        const size_t without = CountChanges(item.signature);
        if (item.blend == kBlendMulti || item.blend == kBlendAnti) {
            EXPECT_EQ(without, 0u) << item.blend;
        }
        CModel* model = AddModel({{item.blend, kOrdinary}});
        m_recording.device.changes.clear();
        DrawFieldModels(m_map);
        EXPECT_GT(CountChanges(item.signature), without) << item.blend;
        // The model leaves the list before its release, and the layers are refreshed before the
        // next draw, so that the passes no longer reach it.
        std::erase(m_models, model);
        model->Release();
        RefreshModelLayers();
        m_recording.device.changes.clear();
        DrawFieldModels(m_map);
        EXPECT_EQ(CountChanges(item.signature), without) << item.blend;
    }
}

TEST_F(FieldModelPassesTest, OverlappingClipSurfacesSaturateTheStencil)
{
    AddModel({{kBlendCopy, kMaterialClipPass}, {kBlendCopy, kMaterialClipPass}, {kBlendCopy, kMaterialPocketPass}});
    g_FieldRender.flags |= kFieldClip | kFieldPocket;
    g_FieldRender.passFlags = kPassMain;
    DrawFieldModels(m_map);
    using Change = RecordingDevice::StateChange;
    const auto stencilPass = [](DWORD op) {
        return [op](const Change& c) { return RenderState(c, D3DRS_STENCILPASS, op); };
    };
    // INCRSAT stops at the stencil's maximum, where INCR would wrap to 0 and enough overlapping
    // surfaces would count as none. One write of the state serves both clip entries.
    EXPECT_EQ(CountChanges(stencilPass(D3DSTENCILOP_INCRSAT)), 1u);
    EXPECT_EQ(CountChanges(stencilPass(D3DSTENCILOP_INCR)), 0u);
    EXPECT_EQ(m_recording.device.RenderState(D3DRS_STENCILENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(s_drawn.size(), 3u) << "two clip writers and the pocket";
}

TEST_F(FieldModelPassesTest, FiltersAreSimplifiedAndPutBack)
{
    AddModel({{kBlendCopy, kOrdinary}});
    IDirect3DDevice9* device = &m_recording.device;
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 8);
    m_recording.device.changes.clear();
    g_FieldRender.passFlags = kPassMain;
    DrawFieldModels(m_map);
    using Change = RecordingDevice::StateChange;
    EXPECT_GT(CountChanges([](const Change& c) {
                  return c.kind == Change::Sampler && c.index == 1 && c.type == D3DSAMP_MINFILTER &&
                         c.value == D3DTEXF_LINEAR;
              }),
              0u);
    // The test sets stage 0 alone, but both stages are expected to end with the filter and
    // anisotropy given to stage 0.
    for (DWORD stage = 0; stage < 2; ++stage) {
        DWORD value = 0;
        device->GetSamplerState(stage, D3DSAMP_MINFILTER, &value);
        EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
        device->GetSamplerState(stage, D3DSAMP_MAXANISOTROPY, &value);
        EXPECT_EQ(value, 8u);
    }
}

} // namespace

namespace {

TEST_F(FieldModelPassesTest, TheSceneEndsWithHookCodeFourForNoMap)
{
    AddModel({{kBlendCopy, kOrdinary}});
    InstallHook();
    // The model passes run first with their usual codes, then code 4 closes the scene with no map
    // and no pass flags. A finished scene returns 0 here, unlike DrawFieldModels, where 0 means a
    // hook stopped it.
    EXPECT_EQ(DrawFieldScene(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(HookCodes(), (std::vector<int>{32, 0, 3, 1, 2, 4}));
    EXPECT_EQ(s_hookCalls[0].map, m_map) << "the first listed map";
    EXPECT_EQ(s_hookCalls.back().map, nullptr);
    EXPECT_EQ(s_hookCalls.back().passFlags, 0u);
}

} // namespace

namespace {

// The sort lists and the recording grow on the first frames; later ones,
// with the stencil, shadow and transparent passes, allocate nothing.
TEST_F(FieldModelPassesTest, SteadyFramesAllocateNothing)
{
    AddModel({{kBlendCopy, kOrdinary},
              {kBlendAlpha, kOrdinary},
              {kBlendAlpha, kMaterialTransPass},
              {kBlendCopyA, kOrdinary},
              {kBlendAdd, kOrdinary},
              {kBlendSub, kOrdinary},
              {kBlendCopy, kMaterialClipPass},
              {kBlendCopy, kMaterialPocketPass}});
    EnableShadows();
    g_FieldRender.flags |= kFieldClip | kFieldPocket | kFieldTrans;
    InstallHook();
    size_t allocations = 0;
    for (int frame = 0; frame < 4; ++frame) {
        // Frames 0 and 1 let the lists reach their size; the count is taken as frame 2 starts, so
        // frames 2 and 3 are measured. Clearing a vector keeps its capacity, so the recorded lists
        // need not grow again.
        if (frame == 2)
            allocations = HeapAllocations();
        s_hookCalls.clear();
        s_drawn.clear();
        m_recording.device.changes.clear();
        m_recording.device.draws.clear();
        m_effect.calls.clear();
        g_FieldRender.passFlags = kPassMain;
        EXPECT_EQ(DrawFieldModels(m_map), 1);
    }
    EXPECT_EQ(HeapAllocations() - allocations, 0u);
}

} // namespace
