/*
 * Checks how one entry of a field model is drawn and how its per-frame values are found. Entry
 * builds a model with one material entry and remembers it, Draw sends that entry through a pass
 * and counts the draws, and RenderStates lists what was written to the device. Other tests call
 * the helpers directly for the technique, the see-through fade, the animation frame, the scroll
 * matrix and the trace rotation. Pass flags, focus point and bump switch are globals, so a test
 * sets them before it draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "render/MaterialEffect.h"
#include "render/field/FieldMaterialDraw.h"
#include "core/Settings.h"
#include "tests/render/field/FieldPassFixture.h"

namespace {

class FieldMaterialDrawTest : public FieldPassFixture {
protected:
    // The bump switch is a global that a test here changes; the destructor puts the old value back
    // so that later tests find it unchanged.
    FieldMaterialDrawTest() : m_savedBump(g_BumpEnable) {}
    ~FieldMaterialDrawTest() override { g_BumpEnable = m_savedBump; }

    // The single entry of a model drawn by the field's own routine.
    SModelMaterial& Entry(uint32_t flags, int32_t blend = kBlendCopy)
    {
        // m_model and m_container follow the latest call, so Draw has to be given the entry of
        // that same call. Models of earlier calls add no draws, as Draw hands a single entry to
        // DrawFieldSubset.
        m_model = AddModel({{blend, flags}}, DrawFieldSubset);
        m_container = m_model->Data()->containers[0]->container;
        return m_model->Data()->containers[0]->entries[0];
    }

    // Draws the entry in the pass; the number of draws it made.
    size_t Draw(SModelMaterial& entry, uint32_t pass)
    {
        g_FieldRender.passFlags = pass;
        const size_t before = m_recording.device.draws.size();
        DrawFieldSubset(*m_model, m_container, entry, nullptr);
        return m_recording.device.draws.size() - before;
    }

    std::vector<DWORD> RenderStates(D3DRENDERSTATETYPE state) const
    {
        std::vector<DWORD> values;
        // Values come out in the order written, repeats included, which lets a test check that a
        // state is set and then put back.
        for (const RecordingDevice::StateChange& change : m_recording.device.changes) {
            if (change.kind == RecordingDevice::StateChange::Render && change.type == state)
                values.push_back(change.value);
        }
        return values;
    }

    CModel* m_model = nullptr;
    XMeshContainer* m_container = nullptr;
    int32_t m_savedBump;
};

TEST_F(FieldMaterialDrawTest, ReflectionMembershipByFlags)
{
    struct Case {
        uint32_t flags;
        size_t main, reflect, under;
    };
    // The ordinary pass flag is added to each row, so the differences come from these flags alone.
    // Adding the waves flag to water takes it out of the reflect and under passes, where still
    // water is drawn.
    const Case cases[] = {
        {kMaterialInReflections, 0, 1, 0},  // `@reflect_caster` non-zero: only the mirror image
        {kMaterialOutOfReflections, 1, 0, 1},  // `@reflect_caster` 0: never in the mirror image
        {kMaterialWater | kMaterialWaterWaves, 1, 0, 0},
        {kMaterialReflect, 1, 0, 0},
        {kMaterialWater, 1, 1, 1},  // still water shows in both
    };
    for (const Case& item : cases) {
        SModelMaterial& entry = Entry(kMaterialOrdinaryPass | item.flags);
        EXPECT_EQ(Draw(entry, kPassMain), item.main) << std::hex << item.flags;
        EXPECT_EQ(Draw(entry, kPassReflect), item.reflect) << std::hex << item.flags;
        EXPECT_EQ(Draw(entry, kPassUnder), item.under) << std::hex << item.flags;
    }
}

TEST_F(FieldMaterialDrawTest, TechniqueByWaterUnderReflectAndNormalMapValue)
{
    struct Case {
        uint32_t flags;
        bool reflectTarget, underTarget;
        float underWave, normalMapValue;
        int32_t scrollMode;
        bool normalMapping;
        int technique;
    };
    // Without normal mapping the water and reflect flags do not count, and scroll mode 2 picks the
    // second default. With it, the under techniques need the under target and a non-zero wave
    // value, and kTechniqueReflect needs the reflect target. A reflecting entry without that
    // target falls through to the normal map value, where 0.04 gives parallax and 0 would give the
    // plain normal map.
    const Case cases[] = {
        {kMaterialWater | kMaterialReflect, true, true, 0.02f, 0, 0, true, kTechniqueWaterUnder},
        {kMaterialWater, true, true, 0.02f, 0, 0, true, kTechniqueUnder},
        {kMaterialWater | kMaterialReflect, true, true, 0.0f, 0, 0, true, kTechniqueWater},
        {kMaterialWater | kMaterialReflect, true, false, 0.02f, 0, 0, true, kTechniqueWater},
        {kMaterialReflect, true, true, 0.02f, 0.04f, 0, true, kTechniqueReflect},
        {kMaterialReflect, false, true, 0.02f, 0.04f, 0, true, kTechniqueParallax},
        {0, true, true, 0.02f, 0.04f, 0, true, kTechniqueParallax},
        {0, true, true, 0.02f, 0.0f, 0, true, kTechniqueNormalMap},
        {kMaterialWater | kMaterialReflect, true, true, 0.02f, 0, 2, false, kTechniqueDefault2},
        {kMaterialWater | kMaterialReflect, true, true, 0.02f, 0, 1, false, kTechniqueDefault},
        {0, false, false, 0, 0, 0, false, kTechniqueDefault},
    };
    for (const Case& item : cases) {
        SModelMaterial entry;
        entry.flags = item.flags;
        entry.extend = std::make_unique<SFieldMaterialExtend>();
        entry.extend->waterValue2 = item.underWave;
        entry.extend->normalMapValue = item.normalMapValue;
        entry.extend->scrollMode = item.scrollMode;
        EXPECT_EQ(FieldMaterialTechnique(entry, item.normalMapping, item.reflectTarget, item.underTarget), item.technique)
            << std::hex << item.flags << " under " << item.underTarget << " scroll " << item.scrollMode;
    }
}

TEST_F(FieldMaterialDrawTest, TheFadeFollowsTheRayFromTheFocusToTheEye)
{
    SModelMaterial& entry = Entry(kMaterialTransPass);
    // The box is a flat unit square at z = 10, halfway along the ray from z = 0 to z = 20. At x =
    // 0.25 the ray goes through it, at x = 5 it passes by. The identity world matrix set below
    // keeps the box in place.
    entry.extend->boundsMinimum = {0, 0, 10};
    entry.extend->boundsMaximum = {1, 1, 10};
    entry.extend->transValue2 = 0.4f;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_recording.device.SetTransform(D3DTS_WORLD, &identity);
    const D3DVECTOR up{0, 1, 0};
    const auto look = [&](float x) {
        const D3DVECTOR eye{x, 0.25f, 0}, target{x, 0.25f, 20};
        D3D_SetLookAt(&eye, &target, &up);
    };
    // Whether the fade would start says what the first update then does.
    look(5.0f);
    EXPECT_FALSE(SubsetFadeStarts(m_container, entry));
    look(0.25f);
    EXPECT_TRUE(SubsetFadeStarts(m_container, entry));
    // A step of 0.1 takes off 0.2, so the fade falls from 1 to 0.8, 0.6 and 0.4, and then stays at
    // the floor in transValue2. Asking SubsetFadeStarts beforehand did not move it, or the first
    // value would differ.
    const float falling[] = {0.8f, 0.6f, 0.4f, 0.4f};
    for (const float fade : falling) {
        UpdateSubsetFade(*m_model, m_container, entry, 0.1, nullptr);
        EXPECT_NEAR(entry.extend->transFade, fade, 1e-5f);
        EXPECT_EQ(entry.blend, kBlendAlpha);
    }
    look(5.0f);
    // The way back has the same speed: 0.2 adds 0.4 and gives 0.8, and the next step would reach
    // 1.2 but stops at exactly 1. Until then the entry stays alpha blended.
    UpdateSubsetFade(*m_model, m_container, entry, 0.2, nullptr);
    EXPECT_NEAR(entry.extend->transFade, 0.8f, 1e-5f);
    EXPECT_EQ(entry.blend, kBlendAlpha);
    UpdateSubsetFade(*m_model, m_container, entry, 0.2, nullptr);
    EXPECT_EQ(entry.extend->transFade, 1.0f);
    EXPECT_EQ(entry.blend, kBlendCopy) << "home again once opaque";

    // A focus point on the far side of the entry takes the camera target's place.
    g_FieldRender.focus = {0.25f, 0.25f, 20};
    look(0.25f);
    const D3DVECTOR eye{0.25f, 0.25f, 0}, aside{30, 0.25f, 0};
    // The camera now looks along x, past the box, so the fade can come from the focus point alone.
    D3D_SetLookAt(&eye, &aside, &up);
    UpdateSubsetFade(*m_model, m_container, entry, 0.1, nullptr);
    EXPECT_NEAR(entry.extend->transFade, 0.8f, 1e-5f);
}

TEST_F(FieldMaterialDrawTest, AnimationFrameKShowsDuringItsShareOfThePeriod)
{
    // The slots are plain storage whose addresses serve as distinct pointers to compare; they hold
    // no textures and must not be dereferenced.
    alignas(8) char slots[4][8];
    SFieldMaterialExtend extend;
    for (auto& slot : slots)
        extend.animationFrames.push_back(reinterpret_cast<D3DTexture*>(slot));
    extend.animationValue = 2.0f;  // n = 4, p = 2: frame k in [k / 2, (k + 1) / 2)
    struct Case {
        double time;
        int frame;
    };
    // The frame is the time modulo the period, times n / p, rounded down: 13.6 leaves 1.6, times 2
    // is 3.2, so frame 3.
    const Case cases[] = {{0.0, 0}, {0.49, 0}, {0.5, 1}, {1.0, 2}, {1.99, 3}, {2.0, 0}, {2.75, 1}, {13.6, 3}};
    for (const Case& item : cases)
        EXPECT_EQ(AnimationFrame(extend, item.time, nullptr), extend.animationFrames[item.frame]) << item.time;
    // A period of zero or less gives no share to divide the time by, so the first frame is shown
    // throughout.
    for (const float period : {0.0f, -1.0f}) {
        extend.animationValue = period;
        EXPECT_EQ(AnimationFrame(extend, 1.3, nullptr), extend.animationFrames[0]) << period;
    }
    extend.animationFrames.clear();
    D3DTexture* own = reinterpret_cast<D3DTexture*>(slots[0]);
    EXPECT_EQ(AnimationFrame(extend, 1.3, own), own);
}

TEST_F(FieldMaterialDrawTest, ScrollOffsetsKeepTheSignedFraction)
{
    struct Case {
        DWORD stage;
        float factor;
        float su, sv;
        float u, v;
    };
    // The offset is factor times speed with the whole part dropped and the sign kept: 2 x -2.6 =
    // -5.2 gives -0.2, where rounding down would give 0.8.
    const Case cases[] = {{0, 1.0f, 1.25f, -1.25f, 0.25f, -0.25f}, {0, 2.0f, 0.3f, -2.6f, 0.6f, -0.2f},
                          {1, 1.0f, -3.5f, 0.75f, -0.5f, 0.75f}};
    for (const Case& item : cases) {
        const float speed[2] = {item.su, item.sv};
        const D3DXMATRIX m = BuildScrollMatrix(item.stage, item.factor, false, speed);
        EXPECT_NEAR(m._31, item.u, 1e-5f);
        EXPECT_NEAR(m._32, item.v, 1e-5f);
        if (item.stage == 0) {
            EXPECT_EQ(m._11, 1.0f);
            EXPECT_EQ(m._22, 1.0f);
        } else {
            // Stage 1 also scales by 0.6 and 0.5 and turns by 0.0698132 radians, 4 degrees; the
            // offsets checked above are not scaled with it.
            EXPECT_NEAR(m._11, 0.6f * std::cos(0.0698132f), 1e-5f);
            EXPECT_NEAR(m._22, 0.5f * std::cos(0.0698132f), 1e-5f);
        }
    }
}

TEST_F(FieldMaterialDrawTest, TraceTurnsOnlyForTheFirstTwoSwitches)
{
    D3DXQUATERNION turn;
    const D3DXVECTOR3 up(0, 1, 0), direction(1, 0, 0);
    EXPECT_FALSE(TraceRotation(kMaterialTrace3, direction, up, &turn));
    ASSERT_TRUE(TraceRotation(kMaterialTrace2 | kMaterialTrace3, direction, up, &turn));
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &turn);
    D3DXVECTOR3 facing;
    const D3DXVECTOR3 forward(0, 0, 1);
    // The turn has to take the forward axis +z onto the direction +x, a quarter turn about up.
    D3DXVec3TransformNormal(&facing, &forward, &m);
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);

    // Only the third switch: the world matrix is left as it was.
    SModelMaterial& entry = Entry(kMaterialOrdinaryPass | kMaterialTrace3);
    D3DXMATRIX world, after;
    D3DXMatrixTranslation(&world, 3, 4, 5);
    m_recording.device.SetTransform(D3DTS_WORLD, &world);
    EXPECT_EQ(Draw(entry, kPassMain), 1u);
    m_recording.device.GetTransform(D3DTS_WORLD, &after);
    EXPECT_EQ(std::memcmp(&world, &after, sizeof(world)), 0);
}

TEST_F(FieldMaterialDrawTest, DepthBiasPullsByStepsOfASixteenBitBuffer)
{
    SModelMaterial& entry = Entry(kMaterialOrdinaryPass);
    entry.extend->depthBias = 3;
    m_recording.device.changes.clear();
    EXPECT_EQ(Draw(entry, kPassMain), 1u);
    // Three steps of 1 / 65536, negative to pull towards the viewer. The value is exact in binary,
    // so its bits can be compared. The second write puts plain 0 back for the next entry, not the
    // -0 that DepthBiasState(0) yields.
    const float bias = -3.0f / 65536.0f;
    DWORD bits;
    std::memcpy(&bits, &bias, sizeof(bits));
    EXPECT_EQ(RenderStates(D3DRS_DEPTHBIAS), (std::vector<DWORD>{bits, 0}));
    EXPECT_EQ(DepthBiasState(0), 0x80000000u) << "-0: no pull";
}

// The second layer of `@multi` stays in its slot whatever normal mapping
// does, and is drawn on stage 1.
TEST_F(FieldMaterialDrawTest, MultiLayerKeepsItsSecondTexture)
{
    SModelMaterial& entry = Entry(kMaterialOrdinaryPass | kMaterialMultiLayer | kMaterialNormalMap);
    auto* second = new D3DTexture;
    alignas(8) char marker[8];
    second->m_texture = reinterpret_cast<IDirect3DTexture9*>(marker);
    m_container->secondTextures[0] = second;
    for (const int32_t bump : {0, 1}) {
        g_BumpEnable = bump;
        m_recording.device.changes.clear();
        EXPECT_EQ(Draw(entry, kPassMain), 1u);
        EXPECT_EQ(m_container->secondTextures[0], second);
        bool layered = false;
        for (const RecordingDevice::StateChange& change : m_recording.device.changes) {
            layered = layered || (change.kind == RecordingDevice::StateChange::TextureStage && change.index == 1 &&
                                  change.type == D3DTSS_COLOROP && change.value == D3DTOP_MODULATE);
        }
        EXPECT_TRUE(layered) << "bump " << bump;
    }
    // The marker is no real interface, so it has to be out of the texture before Release, and the
    // texture out of the container before it is gone. The checks above are EXPECTs, so a failed
    // one still gets here.
    m_container->secondTextures[0] = nullptr;
    second->m_texture = nullptr;
    second->Release();
}

} // namespace

namespace {

// A fading entry is drawn so that what lies behind it shows: an opaque one
// writes its depth first, a blended one draws its two alpha halves.
TEST_F(FieldMaterialDrawTest, AFadingEntryDrawsBehindItselfFirst)
{
    struct Case {
        int32_t home;
        float fade;
        size_t draws;
        std::vector<DWORD> sourceBlends;
        std::vector<DWORD> alphaFunctions;
    };
    // The home mode picks the route, since both fading rows have kBlendAlpha as their current
    // blend. Copy makes one depth draw, whose source factor ZERO adds no colour, and then one draw
    // for each side. Alpha 2 draws two sides for each half of the alpha test, 2 x 2 = 4.
    const std::vector<Case> cases = {
        {kBlendCopy, 0.5f, 3, {D3DBLEND_ZERO, D3DBLEND_SRCALPHA}, {}},  // depth, then both sides
        {kBlendAlpha2, 0.5f, 4, {}, {D3DCMP_LESS, D3DCMP_GREATEREQUAL}},  // each half double-sided
        {kBlendCopy, 1.0f, 1, {}, {}},
    };
    for (const Case& item : cases) {
        // Gives the entry the state UpdateSubsetFade leaves: kBlendAlpha while fading, with the
        // mode to return to kept in the extension.
        SModelMaterial& entry = Entry(kMaterialTransPass, item.fade < 1 ? kBlendAlpha : item.home);
        entry.extend->blendMode = item.home;
        entry.extend->transFade = item.fade;
        m_recording.device.changes.clear();
        g_FieldRender.passFlags = kPassMain;
        const size_t before = m_recording.device.draws.size();
        EXPECT_EQ(DrawTransparentSubset(*m_model, m_container, entry, nullptr), 1);
        EXPECT_EQ(m_recording.device.draws.size() - before, item.draws) << item.home << " " << item.fade;
        EXPECT_EQ(RenderStates(D3DRS_SRCBLEND), item.sourceBlends) << item.home;
        EXPECT_EQ(RenderStates(D3DRS_ALPHAFUNC), item.alphaFunctions) << item.home;
    }
}

} // namespace
