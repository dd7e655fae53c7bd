/*
 * Checks the two questions about shader version 2.0, which are answered from the shader setting
 * and the capabilities kept in g_D3DApplication. The fixture provides that object; the last test
 * runs without it and expects no from both.
 */
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "core/ShaderSupport.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

class ShaderSupportTest : public D3DApplicationFixture {
protected:
    void TearDown() override
    {
        // The setting is global and a test here leaves it at 0, so it is put back for the tests
        // that follow.
        g_ShaderEnable = 1;
        D3DApplicationFixture::TearDown();
    }
};

TEST_F(ShaderSupportTest, OurDeviceOffersBothWhileTheSettingAllowsShaders)
{
    g_ShaderEnable = 1;
    EXPECT_TRUE(IsVertexShader20());
    EXPECT_TRUE(IsPixelShader20());
    g_ShaderEnable = 0;
    EXPECT_FALSE(IsVertexShader20());
    EXPECT_FALSE(IsPixelShader20());
}

TEST_F(ShaderSupportTest, EachAsksForVersionTwoOfItsOwnKind)
{
    // Higher versions count as well: 3.0 passes, 1.1 and 1.4 do not. The mixed rows fail if one
    // question looks at the other's version.
    const struct {
        DWORD vertexVersion;
        DWORD pixelVersion;
        bool vertex20;
        bool pixel20;
    } cases[] = {
        {D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), true, true},
        {D3DVS_VERSION(1, 1), D3DPS_VERSION(3, 0), false, true},
        {D3DVS_VERSION(3, 0), D3DPS_VERSION(1, 4), true, false},
        {0, 0, false, false},
    };
    g_ShaderEnable = 1;
    for (const auto& c : cases) {
        g_D3DApplication->m_caps.VertexShaderVersion = c.vertexVersion;
        g_D3DApplication->m_caps.PixelShaderVersion = c.pixelVersion;
        EXPECT_EQ(IsVertexShader20(), c.vertex20) << std::hex << c.vertexVersion;
        EXPECT_EQ(IsPixelShader20(), c.pixel20) << std::hex << c.pixelVersion;
    }
}

TEST(ShaderSupport, NoneWithoutTheWrapper)
{
    // The answer means nothing here if an earlier test left its application behind, so that is
    // ruled out first.
    ASSERT_EQ(g_D3DApplication, nullptr);
    g_ShaderEnable = 1;
    EXPECT_FALSE(IsVertexShader20());
    EXPECT_FALSE(IsPixelShader20());
}

} // namespace
