/*
 * Checks how the field's render targets are chosen, sized and dropped, how the camera is mirrored
 * for reflections, and in which order a whole scene runs its passes on the device. Most tests set
 * option globals and g_FieldRender.flags, call PrepareFieldTargets and look at the texture slots
 * through Target. All of that state is global, so SetUp gives the options known values,
 * SavedOptions restores them, and TearDown releases the map before the device fixture shuts down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldEnv.h"
#include "render/FieldMap.h"
#include "render/MaterialEffect.h"
#include "render/field/FieldMirror.h"
#include "render/field/FieldScene.h"
#include "render/field/FieldTargets.h"
#include "render/field/ShadowMap.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// The options the target set-up reads, put back after each test.
struct SavedOptions {
    // The initialisers run when the fixture is constructed, before SetUp overwrites the globals,
    // so they hold the values from before the test. The destructor puts them back after TearDown.
    int32_t shaders = g_ShaderEnable, bump = g_BumpEnable, reflect = g_ReflectLevel, reduce = g_FieldReduce;
    int32_t glare = g_GlareEnable, shadow = g_ShadowEnable;
    ~SavedOptions()
    {
        g_ShaderEnable = shaders;
        g_BumpEnable = bump;
        g_ReflectLevel = reflect;
        g_FieldReduce = reduce;
        g_GlareEnable = glare;
        g_ShadowEnable = shadow;
    }
};

class FieldTargetsTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        g_ShaderEnable = 1;
        g_BumpEnable = 1;
        g_ReflectLevel = 1;
        g_FieldReduce = 0;
        g_GlareEnable = 1;
        g_ShadowEnable = 0;
        // This format has 8 stencil bits, so the stencil passes stay possible unless a test picks
        // another format.
        g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        m_map = new CFieldMap;
    }
    void TearDown() override
    {
        // Null when a test has already released its map, which keeps it from being released twice.
        if (m_map != nullptr)
            m_map->Release();
        D3DApplicationFixture::TearDown();
    }

    static D3DTexture* Target(FieldTexture slot) { return g_FieldRender.textures[slot]; }

    SavedOptions m_options;
    CFieldMap* m_map = nullptr;
    SFieldEnv m_environment;
};

TEST_F(FieldTargetsTest, TheSharedSizeIsThePowerOfTwoCoveringTheSmallerSide)
{
    // The smaller side decides: 600 rounds up to 1024, 150 to 256 and 1080 to 2048. The last case
    // shows that an exact power of two is kept and not doubled.
    EXPECT_EQ(FieldTargetSize(800, 600), 1024);
    EXPECT_EQ(FieldTargetSize(200, 150), 256);
    EXPECT_EQ(FieldTargetSize(1920, 1080), 2048);
    EXPECT_EQ(FieldTargetSize(512, 512), 512);
}

TEST_F(FieldTargetsTest, MirrorTargetsFollowTheReflectLevelAndReduction)
{
    // The flags ask for both mirrors, so the level alone must keep the targets away. A negative
    // level counts as off, just like 0.
    for (const int32_t off : {0, -1}) {
        g_FieldRender.flags = kFieldReflect | kFieldUnder;
        g_ReflectLevel = off;
        PrepareFieldTargets(&m_environment, m_map);
        EXPECT_EQ(Target(kFieldReflectTarget), nullptr) << off;
        EXPECT_EQ(Target(kFieldUnderTarget), nullptr) << off;
    }

    g_ReflectLevel = 2;
    g_FieldReduce = 1;
    // 800 by 600 gives a shared size of 1024. With level 2 and one step of reduction the
    // reflection target is expected at a quarter of that, 256, and the underwater target at half,
    // 512. The flags set in the loop still ask for both.
    g_D3DApplication->m_presentParameters.BackBufferWidth = 800;
    g_D3DApplication->m_presentParameters.BackBufferHeight = 600;
    PrepareFieldTargets(&m_environment, m_map);
    ASSERT_NE(Target(kFieldReflectTarget), nullptr);
    EXPECT_EQ(Target(kFieldReflectTarget)->m_width, 256);
    EXPECT_EQ(Target(kFieldReflectTarget)->m_name, "REFLECT");
    ASSERT_NE(Target(kFieldUnderTarget), nullptr);
    EXPECT_EQ(Target(kFieldUnderTarget)->m_width, 512);
    EXPECT_EQ(D3D_GetTextureShrink(), 1u) << "the reduction is for the field's own textures only";

    // A reflection target exists from the call before, so this also checks that a later call drops
    // a target that is no longer wanted.
    g_BumpEnable = 0;
    PrepareFieldTargets(&m_environment, m_map);
    EXPECT_EQ(Target(kFieldReflectTarget), nullptr) << "mirrors need bump mapping on";
}

TEST_F(FieldTargetsTest, ADepthBufferWithoutStencilDropsTheStencilPasses)
{
    g_FieldRender.flags = kFieldClip | kFieldPocket | kFieldTrans;
    // D16 has depth bits only. The clip and pocket flags must go, while the third flag, which
    // needs no stencil, must survive.
    g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = D3DFMT_D16;
    PrepareFieldTargets(&m_environment, m_map);
    EXPECT_EQ(g_FieldRender.flags, static_cast<uint32_t>(kFieldTrans));
}

TEST_F(FieldTargetsTest, GlareNeedsBothIntegersAndTheOption)
{
    struct Case {
        int32_t type, count, option;
        bool targets;
    };
    // The first case meets all three conditions; the others take away one each, so each condition
    // is shown to be needed by itself. Running it first also means that the next case has to
    // remove targets that already exist.
    const Case cases[] = {{4, 2, 1, true}, {0, 2, 1, false}, {4, 0, 1, false}, {4, 2, 0, false}};
    for (const Case& item : cases) {
        // Asked for again in each round, so the result depends on the case and not on what the
        // last call left in the flags.
        g_FieldRender.flags |= kFieldGlare;
        m_environment.glareInteger1 = item.type;
        m_environment.glareInteger2 = item.count;
        g_GlareEnable = item.option;
        PrepareFieldTargets(&m_environment, m_map);
        // The three numbers print run together: 420 means type 4, count 2, option 0.
        EXPECT_EQ(Target(kFieldSceneTarget) != nullptr, item.targets) << item.type << item.count << item.option;
        EXPECT_EQ(Target(kFieldGlareTarget) != nullptr, item.targets) << item.type << item.count << item.option;
        if (item.targets) {
            // The scene target's 320 is not rounded to a power of two, while the glare width of 32
            // comes from a shared size P of 256.
            EXPECT_EQ(Target(kFieldSceneTarget)->m_width, 320);
            EXPECT_EQ(Target(kFieldGlareTarget)->m_width, 32) << "P / 8";
        }
    }
}

TEST_F(FieldTargetsTest, TheLastMapTakesEverythingWithItAndTheNextStartsReset)
{
    g_FieldRender.flags = kFieldReflect | kFieldGlare;
    m_environment.glareInteger1 = 4;
    m_environment.glareInteger2 = 2;
    PrepareFieldTargets(&m_environment, m_map);
    ASSERT_NE(Target(kFieldReflectTarget), nullptr);
    ASSERT_NE(Target(kFieldSceneTarget), nullptr);
    // Nothing here deletes these two objects: the global state holds them from now on, and the
    // release of the last map has to take them and null the pointers.
    g_FieldRender.shadow = new ShadowMapRenderer;
    g_FieldRender.effect = new MaterialEffect;
    g_FieldRender.focus = {1, 2, 3};
    g_FieldRender.passFlags = kPassReflect;
    // A second map keeps the list from running empty when the first goes, so the targets must
    // outlast the first release.
    auto* second = new CFieldMap;
    m_map->Release();
    // Cleared so that TearDown does not release the map again if an assertion ends the test early.
    m_map = nullptr;
    EXPECT_NE(Target(kFieldReflectTarget), nullptr) << "a map is still listed";
    second->Release();
    for (int slot = 0; slot < kFieldTextureCount; ++slot)
        EXPECT_EQ(g_FieldRender.textures[slot], nullptr) << slot;
    EXPECT_EQ(g_FieldRender.shadow, nullptr);
    EXPECT_EQ(g_FieldRender.effect, nullptr);
    // With a new first map, none of the values set above may remain: focus.x reads kNoFocus and
    // not 1. TearDown releases this map.
    m_map = new CFieldMap;
    EXPECT_EQ(g_FieldRender.flags, 0u);
    EXPECT_EQ(g_FieldRender.passFlags, 0u);
    EXPECT_EQ(g_FieldRender.focus.x, kNoFocus);
}

TEST_F(FieldTargetsTest, TheReflectionCameraIsMirroredInTheWaterPlane)
{
    const D3DXPLANE plane(0, 1, 0, 0);
    const D3DXVECTOR3 normal(0, 1, 0);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
    const MirroredCamera camera =
        MirrorFieldCamera(plane, normal, D3DXVECTOR3(0, 10, -10), D3DXVECTOR3(0, 0, 5), projection);
    EXPECT_NEAR(camera.eye.x, 0, 1e-5f);
    EXPECT_NEAR(camera.eye.y, -10, 1e-5f);
    EXPECT_NEAR(camera.eye.z, -10, 1e-5f);
    EXPECT_NEAR(camera.target.y, 0, 1e-5f);
    // Up stays at +1 although the plane is horizontal; the flip sits in the projection instead,
    // whose _22 changes sign while _11 is kept.
    EXPECT_NEAR(camera.up.y, 1, 1e-5f);
    EXPECT_EQ(camera.projection._22, -projection._22);
    EXPECT_EQ(camera.projection._11, projection._11);

    // A tilted plane: the mirror of a point lies as far behind it.
    const D3DXVECTOR3 tilted(0, std::sqrt(0.5f), std::sqrt(0.5f));
    D3DXPLANE slope;
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXPlaneFromPointNormal(&slope, &origin, &tilted);
    // The eye (0, 2, 0) lies 2 * 0.7071 = 1.414 in front of the plane. Going back twice that along
    // the normal takes 2 off both y and z, which gives (0, 0, -2).
    const MirroredCamera turned = MirrorFieldCamera(slope, tilted, D3DXVECTOR3(0, 2, 0), origin, projection);
    EXPECT_NEAR(turned.eye.y, 0, 1e-5f);
    EXPECT_NEAR(turned.eye.z, -2, 1e-5f);
    EXPECT_NEAR(turned.up.y, 0, 1e-5f) << "turned twice 45 degrees";
    // Either sign of z is accepted; only the axis matters here.
    EXPECT_NEAR(std::fabs(turned.up.z), 1, 1e-5f);
}

} // namespace

namespace {

std::vector<uint32_t> g_passStarts;

// Logs pass starts by their flags and the scene end as 0xFFFFFFFF, so that one list shows the end
// coming after the passes. Other hook codes are ignored.
int RecordPassStart(int code, uint32_t passFlags, CFieldMap*)
{
    if (code == kHookPassStart || code == kHookSceneEnd)
        g_passStarts.push_back(code == kHookSceneEnd ? 0xFFFFFFFF : passFlags);
    return 1;
}

// A pond that reflects, on the real device: the scene runs the reflection,
// underwater and main passes in that order and leaves no clip plane on.
TEST_F(FieldTargetsTest, TheSceneRunsItsPassesInOrderOnTheDevice)
{
    const std::string mesh = m_folders.Program("pond.x");
    std::ofstream(mesh, std::ios::binary)
        << "xof 0303txt 0032\nFrame F {\nMesh Pond {\n3;\n0;0;0;, 1;0;0;, 0;0;1;;\n1;\n3;0,2,1;;\n"
           "MeshMaterialList { 1; 1; 0;\n Material Water { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n}\n}\n}\n";
    // Load is given the mesh path only; the side text is found by sharing the mesh's base name,
    // and its @reflect is what sets kFieldReflect below.
    std::ofstream(m_folders.Program("pond.txt"), std::ios::binary) << "@material Water @water 0.06 0 @reflect\n";
    // SetUp's map is the only one, so releasing it first lets the pond start from a reset field
    // state.
    m_map->Release();
    m_map = new CFieldMap;
    ASSERT_TRUE(m_map->Load(mesh.c_str(), "*", &m_environment, nullptr, false));
    ASSERT_NE(g_FieldRender.flags & kFieldReflect, 0u);
    // The side text asks only for the reflection, so the underwater pass is switched on by hand.
    g_FieldRender.flags |= kFieldUnder;
    m_environment.glareInteger1 = 4;
    m_environment.glareInteger2 = 2;
    const D3DVECTOR eye{0, 10, -10}, target{0, 0, 0}, up{0, 1, 0};
    D3D_SetLookAt(&eye, &target, &up);
    D3D_SetPerspective(0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
    g_passStarts.clear();
    g_FieldDrawHook = RecordPassStart;
    Device()->BeginScene();
    EXPECT_EQ(DrawFieldScene(nullptr, &m_environment, nullptr, nullptr), 0);
    Device()->EndScene();
    g_FieldDrawHook = nullptr;
    EXPECT_EQ(g_passStarts, (std::vector<uint32_t>{kPassReflect, kPassUnder, kPassMain, 0xFFFFFFFF}));
    EXPECT_NE(Target(kFieldSceneTarget), nullptr);
    // Starts at 1, so that a read that fails without writing cannot pass for "no clip planes".
    DWORD clipPlanes = 1;
    Device()->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipPlanes);
    EXPECT_EQ(clipPlanes, 0u);
    D3DXMATRIX view;
    g_D3DApplication->GetTransform(D3DTS_VIEW, &view);
    D3DXMATRIX expected;
    const D3DXVECTOR3 eyeVector(0, 10, -10), targetVector(0, 0, 0), upVector(0, 1, 0);
    D3DXMatrixLookAtLH(&expected, &eyeVector, &targetVector, &upVector);
    EXPECT_NEAR(view._22, expected._22, 1e-5f) << "the camera is back after the mirror pass";
}

} // namespace
