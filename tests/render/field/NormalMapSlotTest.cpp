#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DEffect.h"
#include "engine/gfx/D3DTexture.h"
#include "render/FieldMap.h"
#include "render/MaterialEffect.h"
#include "render/field/FieldMaterialDraw.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

const char* const kStone =
    "xof 0303txt 0032\nFrame F {\nMesh Ground {\n3;\n0;0;5;, 0;1;5;, 1;0;5;;\n1;\n3;0,1,2;;\n"
    "MeshTextureCoords { 3;\n0;0;, 0;1;, 1;0;;\n}\n"
    "MeshMaterialList { 1; 1; 0;\n Material Stone { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"wood.png\"; } }\n"
    "}\n}\n}\n";

// A normal-mapped stone with a second layer, drawn by the field's own
// routine through the "NormalMap" effect on the device.
class NormalMapSlotTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        m_saved[0] = g_ShaderEnable;
        m_saved[1] = g_BumpEnable;
        g_ShaderEnable = 1;
        g_BumpEnable = 1;
        g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        for (const char* name : {"wood.png", "n.png", "layer.png"})
            WritePicture(name, 2, 2, [](int, int) { return D3DCOLOR{0xFF8080FF}; });
        std::ofstream(m_folders.Program("stone.x"), std::ios::binary) << kStone;
        std::ofstream(m_folders.Program("stone.txt"), std::ios::binary)
            << "@material Stone @normalmap n.png 0.04 @multi layer.png 1 1\n";
        m_map = new CFieldMap;
        ASSERT_TRUE(m_map->Load(m_folders.Program("stone.x").c_str(), "*", nullptr, nullptr, false));
        g_FieldRender.effect = new MaterialEffect;
        const std::string effect = std::string(std::getenv("TAMARO_FIXTURES")) + "/../../render/effects/NormalMap.fx";
        ASSERT_EQ(g_FieldRender.effect->Load(effect.c_str()), S_OK);
        const D3DVECTOR eye{0.3f, 0.3f, 0}, target{0.3f, 0.3f, 5}, up{0, 1, 0};
        D3D_SetLookAt(&eye, &target, &up);
        D3D_SetPerspective(1.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        m_map->Model()->Update(0, 0, nullptr);
    }
    void TearDown() override
    {
        if (m_map != nullptr)
            m_map->Release();
        g_ShaderEnable = m_saved[0];
        g_BumpEnable = m_saved[1];
        D3DApplicationFixture::TearDown();
    }

    void DrawMain()
    {
        ModelContainerMaterials& materials = *m_map->Model()->Data()->containers.at(0);
        g_FieldRender.passFlags = kPassMain;
        Device()->BeginScene();
        D3D_PrepareContainer(materials.frame, materials.container);
        EXPECT_EQ(DrawFieldSubset(*m_map->Model(), materials.container, materials.entries.at(0), nullptr), 1);
        Device()->EndScene();
    }

    CFieldMap* m_map = nullptr;
    int32_t m_saved[2] = {};
};

TEST_F(NormalMapSlotTest, TheNormalMapHasItsOwnSlotBesideTheSecondLayer)
{
    ModelContainerMaterials& materials = *m_map->Model()->Data()->containers.at(0);
    SModelMaterial& entry = materials.entries.at(0);
    D3DTexture* layer = materials.container->secondTextures[0];
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(D3D_FilePart(layer->m_fileName.c_str()), "layer.png");

    DrawMain();
    ASSERT_NE(entry.extend->normalMap, nullptr);
    EXPECT_STREQ(D3D_FilePart(entry.extend->normalMap->m_fileName.c_str()), "n.png");
    EXPECT_EQ(materials.container->secondTextures[0], layer);
    EXPECT_EQ(g_FieldRender.effect->kind, kTechniqueParallax);
    EXPECT_EQ(D3DEffect::GetCurrent(), nullptr) << "the technique ends with the draw";

    g_BumpEnable = 0;
    DrawMain();
    EXPECT_EQ(entry.extend->normalMap, nullptr) << "released while normal mapping is off";
    EXPECT_EQ(materials.container->secondTextures[0], layer);
}

TEST_F(NormalMapSlotTest, AMissingNormalMapTurnsNormalMappingOffForGood)
{
    ModelContainerMaterials& materials = *m_map->Model()->Data()->containers.at(0);
    SModelMaterial& entry = materials.entries.at(0);
    entry.extend->normalMapTexture = "missing.png";
    DrawMain();
    EXPECT_EQ(entry.extend->normalMap, nullptr);
    EXPECT_EQ(entry.flags & kMaterialNormalMap, 0u);
    EXPECT_NE(materials.container->secondTextures[0], nullptr);
}

} // namespace
