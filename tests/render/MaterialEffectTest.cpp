/*
 * Checks which parameters a MaterialEffect hands to its effect for a given device state. The
 * fixture puts lights, material, render states and transforms on a recording device; Feed then
 * makes the holder read them and write to a recording effect, whose stored values the tests read
 * back by name. A test changes device state first and calls Feed again, since the recorded values
 * only reflect the last call. The final test leaves the recordings aside and loads a real effect
 * file to check sharing between holders.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "render/MaterialEffect.h"
#include "tests/render/RecordingApplication.h"
#include "tests/render/RecordingEffect.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

struct Vector4 {
    float x, y, z, w;
};

// Attenuation 3 and range 40, which the reduction by type replaces.
D3DLIGHT9 MakeLight(D3DLIGHTTYPE type, D3DCOLORVALUE diffuse, D3DVECTOR position, D3DVECTOR direction)
{
    // Zeroed first, so fields not set below, such as Specular, Theta and Phi, are 0 and any other
    // value read back later was written by the code under test.
    D3DLIGHT9 light{};
    light.Type = type;
    light.Diffuse = diffuse;
    light.Position = position;
    light.Direction = direction;
    light.Attenuation0 = 3;
    light.Range = 40;
    return light;
}

// A MaterialEffect over a recording effect on the recording device, with a
// directional light 0 and a point light 1 enabled.
class MaterialEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_holder.effect = new D3DEffect;
        m_holder.effect->m_effect = &m_effect;
        // The wrapper gets a reference of its own, because the effect is a member of the fixture
        // and not a heap object.
        m_effect.AddRef();
        IDirect3DDevice9& device = m_recording.device;
        const D3DLIGHT9 sun = MakeLight(D3DLIGHT_DIRECTIONAL, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0}, {1, 0, 0});
        const D3DLIGHT9 lamp = MakeLight(D3DLIGHT_POINT, {0.2f, 0.3f, 0.4f, 1}, {0, 5, 0}, {0, 0, 0});
        for (DWORD index : {0u, 1u}) {
            device.SetLight(index, index == 0 ? &sun : &lamp);
            device.LightEnable(index, TRUE);
        }
        D3DMATERIAL9 material{};
        material.Specular = {0.25f, 0.5f, 0.75f, 1};
        material.Power = 12;
        device.SetMaterial(&material);
        device.SetRenderState(D3DRS_LIGHTING, TRUE);
        // The colour is packed as ARGB: red 0x33, green 0x66 and blue 0x99, or 0.2, 0.4 and 0.6 as
        // floats.
        device.SetRenderState(D3DRS_AMBIENT, 0xFF336699);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
            device.SetTransform(state, &identity);
    }
    void TearDown() override { m_holder.Release(); }

    // One pointer fills all four texture slots, null unless a test cares about textures.
    HRESULT Feed(IDirect3DBaseTexture9* texture = nullptr)
    {
        return m_holder.SetParameters(texture, texture, texture, texture, 0.1f, 0.2f, 0.04f);
    }
    D3DLIGHT9 Light(int index) const
    {
        // The effect receives the eight lights as one block, so the whole array is read back and
        // one record picked from it; index must be 0 to 7.
        const auto lights = m_effect.Value<std::array<D3DLIGHT9, 8>>("LightObj");
        return lights[index];
    }

    RecordingApplication m_recording;
    RecordingEffect m_effect;
    MaterialEffect m_holder;
};

TEST_F(MaterialEffectTest, TechniqueKindsBeginTheirPassAndAnUnknownKindChangesNothing)
{
    ASSERT_EQ(m_holder.SetMaterialTechnique(kTechniqueWater), S_OK);
    EXPECT_EQ(m_effect.technique, "WaterMap");
    EXPECT_EQ(m_holder.EndTechnique(), S_OK);
    EXPECT_EQ(m_effect.calls, (std::vector<std::string>{"Begin", "BeginPass", "EndPass", "End"}));
    // Emptied so that the last check sees only what the two rejected kinds caused.
    m_effect.calls.clear();
    EXPECT_EQ(m_holder.SetMaterialTechnique(8), E_FAIL);
    EXPECT_EQ(m_holder.SetMaterialTechnique(-1), E_FAIL);
    // A refused kind must leave the earlier one in place, not just return an error.
    EXPECT_EQ(m_holder.kind, kTechniqueWater);
    EXPECT_TRUE(m_effect.calls.empty());
}

// Runs the same lights and material twice, with device lighting on and then off, to show which
// values depend on that one render state.
TEST_F(MaterialEffectTest, LightingDecidesAmbientSpecularPowerAndLightColours)
{
    ASSERT_EQ(Feed(), S_OK);
    const auto ambient = m_effect.Value<Vector4>("AmbientColor");
    EXPECT_NEAR(ambient.x, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(ambient.z, 0x99 / 255.0f, 1e-6f);
    EXPECT_EQ(m_effect.Value<Vector4>("LightSpecular").y, 0.5f);
    EXPECT_EQ(m_effect.Value<float>("Power"), 12.0f);
    EXPECT_EQ(Light(0).Diffuse.r, 0.5f);
    // MakeLight left Theta at 0, so the 1 comes from feeding the parameters with lighting on.
    EXPECT_EQ(Light(0).Theta, 1.0f);

    m_recording.device.SetRenderState(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(Feed(), S_OK);
    // Without lighting both lights turn white with black specular, whatever diffuse colour they
    // were given (0.5 and 0.2 in red).
    for (int i : {0, 1}) {
        EXPECT_EQ(Light(i).Diffuse.r, 1.0f);
        EXPECT_EQ(Light(i).Diffuse.b, 1.0f);
        EXPECT_EQ(Light(i).Specular.r, 0.0f);
    }
    EXPECT_EQ(Light(0).Theta, 0.0f);
    EXPECT_EQ(Light(0).Phi, 1.0f);
    EXPECT_EQ(m_effect.Value<Vector4>("AmbientColor").x, 0.0f);
    EXPECT_EQ(m_effect.Value<Vector4>("LightSpecular").y, 0.0f);
    EXPECT_EQ(m_effect.Value<float>("Power"), 0.0f);
    const auto material = m_effect.Value<D3DMATERIAL9>("Material");
    EXPECT_EQ(material.Power, 12.0f) << "the material reaches the effect as it is";
}

TEST_F(MaterialEffectTest, LightRecordsAreReducedByTypeAndTurnedIntoObjectSpace)
{
    m_recording.device.LightEnable(2, FALSE);
    D3DXMATRIX turned;
    // With D3DX row vectors a quarter turn about y takes x to -z, so the inverse takes the sun's
    // direction (1,0,0) to (0,0,1). The lamp at (0,5,0) lies on the axis and stays put.
    D3DXMatrixRotationY(&turned, 1.5707963f);
    m_recording.device.SetTransform(D3DTS_WORLD, &turned);
    ASSERT_EQ(Feed(), S_OK);
    // Eight records of 104 bytes each make 832.
    ASSERT_EQ(m_effect.values.at("LightObj").size(), 832u);
    const D3DLIGHT9 sun = Light(0), lamp = Light(1), off = Light(2);
    // The sun went in with Attenuation0 3 and the lamp with Range 40; both come out as 1.
    EXPECT_EQ(sun.Attenuation0, 1.0f);
    EXPECT_NEAR(sun.Direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(sun.Direction.z, 1.0f, 1e-6f) << "x turned back by a quarter turn about y";
    EXPECT_EQ(lamp.Range, 1.0f);
    EXPECT_NEAR(lamp.Position.y, 5.0f, 1e-6f);
    EXPECT_EQ(static_cast<DWORD>(off.Type), kNoLightType);
    EXPECT_EQ(off.Attenuation0, 1.0f);
    EXPECT_EQ(off.Attenuation1, 0.0f);
    EXPECT_EQ(off.Attenuation2, 0.0f);
}

TEST_F(MaterialEffectTest, FogBecomesTheLinearFactors)
{
    const struct {
        bool enabled;
        float start, end;
        // The factor is x + y * depth. For 10 to 110 that is x = 110 / 100 = 1.1 and y = -1 / 100
        // = -0.01, giving 1 at depth 10 and 0 at depth 110.
        Vector4 fog;
    } kCases[] = {{false, 10, 110, {0, 0, 0, 0}}, {true, 10, 110, {1.1f, -0.01f, 0, 0}}};
    for (const auto& entry : kCases) {
        m_recording.device.SetRenderState(D3DRS_FOGENABLE, entry.enabled);
        DWORD start, end;
        // SetRenderState takes a DWORD, so the float's bits are passed unchanged; a cast would
        // convert the number instead.
        std::memcpy(&start, &entry.start, 4);
        std::memcpy(&end, &entry.end, 4);
        m_recording.device.SetRenderState(D3DRS_FOGSTART, start);
        m_recording.device.SetRenderState(D3DRS_FOGEND, end);
        ASSERT_EQ(Feed(), S_OK);
        const auto fog = m_effect.Value<Vector4>("vFog");
        EXPECT_NEAR(fog.x, entry.fog.x, 1e-6f);
        EXPECT_NEAR(fog.y, entry.fog.y, 1e-6f);
        EXPECT_EQ(fog.z, 0.0f);
    }
}

TEST_F(MaterialEffectTest, PlainKindsNeverWriteTheMapParameters)
{
    // Only passed on, never used: any address stands for a texture.
    int stand = 0;
    auto* texture = reinterpret_cast<IDirect3DBaseTexture9*>(&stand);
    m_holder.aspectWidth = 800;
    m_holder.aspectHeight = 600;
    for (int32_t kind : {kTechniqueDefault, kTechniqueDefault2, kTechniqueWater}) {
        SCOPED_TRACE(kind);
        // Values from the previous kind would otherwise make Has answer true for a parameter this
        // kind never wrote.
        m_effect.values.clear();
        m_effect.textures.clear();
        m_holder.kind = kind;
        ASSERT_EQ(Feed(texture), S_OK);
        // Relies on the order of the kind codes: of the three listed, only the water kind lies
        // above kTechniqueDefault2.
        const bool maps = kind > kTechniqueDefault2;
        for (const char* name : {"NormalMap", "ReflectMap", "UnderMap", "HeightScale"})
            EXPECT_EQ(m_effect.Has(name), maps) << name;
        EXPECT_TRUE(m_effect.Has("DecaleTex"));
    }
    // Left over from the last round, the water kind: 600 / 800 = 0.75.
    EXPECT_EQ(m_effect.Value<float>("Aspect"), 0.75f);
    EXPECT_EQ(m_effect.Value<BOOL>("ReflectEnable"), TRUE);
}

class MaterialEffectFileTest : public D3DApplicationFixture {};

TEST_F(MaterialEffectFileTest, ASecondLoadOfTheSameFileSharesTheEffect)
{
    // The environment variable must be set, as a std::string cannot be built from a null pointer.
    const std::string path = std::string(std::getenv("TAMARO_FIXTURES")) + "/effect/tint.fx";
    MaterialEffect first, second;
    ASSERT_EQ(first.Load(path.c_str()), S_OK);
    ASSERT_EQ(second.Load(path.c_str()), S_OK);
    EXPECT_EQ(first.effect, second.effect);
    // One reference per holder, so the effect leaves the global list only after both have released
    // it.
    EXPECT_EQ(first.effect->m_references, 2);
    second.Release();
    first.Release();
    EXPECT_EQ(g_EffectList.Count(), 0);
}

} // namespace
