#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DObject.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

// A one-triangle mesh in a frame, with the material texture given.
std::string TriangleModel(const std::string& texture, const std::string& faceIndex = "2",
                          const std::string& bone = "")
{
    std::string skin;
    if (!bone.empty())
        skin = "SkinWeights { \"" + bone + "\"; 1; 0; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n";
    return "xof 0303txt 0032\nFrame Body {\n Mesh Tri {\n  3; 0;0;0;, 1;0;0;, 0;1;0;;\n  1; 3;0,1," + faceIndex +
           ";;\n  MeshMaterialList { 1; 1; 0;;\n   Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;;\n"
           "    TextureFilename { \"" + texture + "\"; }\n   }\n  }\n" + skin + " }\n}\n";
}

std::string SampleModelText()
{
    std::ifstream file(std::string(std::getenv("TAMARO_FIXTURES")) +
                       "/../../sample/archives/mesh.pak/mesh/turning_bar.x");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class D3DObjectTest : public D3DApplicationFixture {
protected:
    void TearDown() override
    {
        for (D3DObject* object : m_objects)
            object->Release();
        D3DApplicationFixture::TearDown();
    }

    D3DObject* Load(const std::string& name, const std::string& text)
    {
        const std::string path = m_folders.Program(name);
        std::ofstream(path, std::ios::binary) << text;
        D3DObject* object = nullptr;
        D3D_LoadObject(path.c_str(), &object, D3DXMESH_MANAGED);
        if (object != nullptr)
            m_objects.push_back(object);
        return object;
    }

    static XMeshContainer* FirstContainer(D3DObject* object)
    {
        for (D3DXFRAME* frame = object->root; frame != nullptr; frame = frame->pFrameFirstChild) {
            if (frame->pMeshContainer != nullptr)
                return static_cast<XMeshContainer*>(frame->pMeshContainer);
        }
        return nullptr;
    }

    std::vector<D3DObject*> m_objects;
};

TEST_F(D3DObjectTest, TextureFileNamesGiveTexturesMaterialNamesAndLateDraw)
{
    WritePicture("wood.png", 2, 2, [](int, int) { return D3DCOLOR{0xFF804020}; });
    WritePicture("@glow.png", 2, 2, [](int, int) { return D3DCOLOR{0xFFFFFFFF}; });
    const struct {
        const char* texture;
        const char* materialName;  // null: none
        bool textured;
        int lateDraw;
    } kCases[] = {
        {"#Glass.png", "Glass", false, 0},
        {"wood#Door.png", "Door", true, 0},
        {"wood.png", nullptr, true, 0},
        {"@glow.png", nullptr, true, 1},
        {"missing.png", nullptr, false, 0},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.texture);
        D3DObject* object = Load(std::string("m") + std::to_string(&entry - kCases) + ".x", TriangleModel(entry.texture));
        ASSERT_NE(object, nullptr);
        XMeshContainer* container = FirstContainer(object);
        ASSERT_NE(container, nullptr);
        if (entry.materialName == nullptr)
            EXPECT_EQ(container->materialNames[0], nullptr);
        else
            EXPECT_STREQ(container->materialNames[0], entry.materialName);
        EXPECT_EQ(container->textures[0] != nullptr, entry.textured);
        EXPECT_EQ(container->lateDraw[0], entry.lateDraw);
    }
}

TEST_F(D3DObjectTest, DamagedModelsAreRefusedWithTheFileNamed)
{
    const struct {
        const char* name;
        std::string text;
        const char* logged;
    } kCases[] = {
        {"face.x", TriangleModel("", "7"), "a face names a vertex past the vertex count"},
        {"bone.x", TriangleModel("", "2", "NoSuchFrame"), "no frame for the bone NoSuchFrame"},
        {"material.x",
         "xof 0303txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 4;; } }\n",
         "a material index past the material list"},
        {"weights.x",
         "xof 0303txt 0032\nFrame F { Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " SkinWeights { \"F\"; 1; 9; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } } }\n",
         "a skin weight names a vertex past the vertex count"},
        {"cut.x", "xof 0303txt 0032\nMesh M { 300; 0;0;0;; }\n", "longer than the file"},
        {"zip.x", "xof 0303tzip0032\x10\x00\x00\x00", "compressed X files are not read"},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(Load(entry.name, entry.text), nullptr);
        EXPECT_TRUE(LogHas(entry.name));
        EXPECT_TRUE(LogHas(entry.logged));
    }
}

TEST_F(D3DObjectTest, FindObjectIgnoresLetterCase)
{
    D3DObject* object = Load("Turning_Bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(D3D_FindObject("TURNING_BAR.X"), object);
    EXPECT_EQ(D3D_FindObject("other.x"), nullptr);
}

TEST_F(D3DObjectTest, AdvanceTimeStepsInThirtiethsAndKeepsTheRest)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    object->AdvanceTime(0.1);
    EXPECT_NEAR(object->controller->GetTime(), 0.1, 1e-9);
    EXPECT_NEAR(object->GetAnimationTime(), 0.1, 1e-9);
    object->AdvanceTime(0.02);
    EXPECT_NEAR(object->controller->GetTime(), 0.12, 1e-9);
}

TEST_F(D3DObjectTest, SetAnimationAlternatesTracksAndRestarts)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    const int first = object->currentTrack;
    object->AdvanceTime(0.5);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    EXPECT_NE(object->currentTrack, first);
    EXPECT_EQ(object->trackActive[object->currentTrack], 1);
    EXPECT_EQ(object->trackActive[first], 0);
    D3DXTRACK_DESC desc;
    object->controller->GetTrackDesc(object->currentTrack, &desc);
    EXPECT_EQ(desc.Position, 0.0);
    EXPECT_TRUE(desc.Enable);
    object->controller->GetTrackDesc(first, &desc);
    EXPECT_FALSE(desc.Enable);
    EXPECT_EQ(object->GetAnimationTime(), 0.0);
}

TEST_F(D3DObjectTest, CrossFadeWeighsBothTracksHalfWay)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    const int old = object->currentTrack;
    ASSERT_EQ(object->SetAnimation(0, 1.0), S_OK);
    object->AdvanceTime(0.5);
    D3DXTRACK_DESC oldDesc, newDesc;
    object->controller->GetTrackDesc(old, &oldDesc);
    object->controller->GetTrackDesc(object->currentTrack, &newDesc);
    EXPECT_NEAR(oldDesc.Weight, 0.5f, 1e-4f);
    EXPECT_NEAR(newDesc.Weight, 0.5f, 1e-4f);
    EXPECT_TRUE(oldDesc.Enable);
    object->AdvanceTime(0.6);
    object->controller->GetTrackDesc(old, &oldDesc);
    EXPECT_FALSE(oldDesc.Enable);
}

TEST_F(D3DObjectTest, PlaybackOnceHoldsTheLastPose)
{
    // The events block: playback once, no events.
    std::string text = SampleModelText();
    text += "template AnimationEvents { <23E9EC4C-638A-482A-8B5B-287C45A9B3A7> STRING set; DWORD playback;"
            " DWORD count; }\nAnimationEvents { \"Turn\"; 1; 0; }\n";
    D3DObject* object = Load("once.x", text);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    for (int i = 0; i < 90; ++i)
        object->Update(1.0 / 30);
    XFrame* arm = D3D_FindFrame(object->root, "arm", false);
    ASSERT_NE(arm, nullptr);
    const D3DXMATRIX held = arm->TransformationMatrix;
    EXPECT_EQ(object->trackActive[object->currentTrack], 0);
    object->Update(0.5);
    EXPECT_TRUE(arm->TransformationMatrix == held);
}

TEST_F(D3DObjectTest, SetAlphaClampsAndScalesVertexAlpha)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    XMeshContainer* container = FirstContainer(object);
    for (const auto [given, stored] : {std::pair{300, 255}, {-5, 0}, {128, 128}}) {
        ASSERT_EQ(object->SetAlpha(given), S_OK);
        EXPECT_EQ(container->alpha, stored);
        D3DCOLOR* vertices = nullptr;
        ID3DXMesh* mesh = container->originalMesh;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
        const DWORD colour = *reinterpret_cast<D3DCOLOR*>(reinterpret_cast<uint8_t*>(vertices) + 12);
        mesh->UnlockVertexBuffer();
        EXPECT_EQ(colour >> 24, static_cast<DWORD>(stored));
    }
}

TEST_F(D3DObjectTest, DuplicateCopiesTheHierarchyAndPlaysNothing)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    D3DObject* copy = object->Duplicate(0);
    ASSERT_NE(copy, nullptr);
    m_objects.push_back(copy);
    EXPECT_NE(copy->root, object->root);
    EXPECT_NE(FirstContainer(copy)->MeshData.pMesh, FirstContainer(object)->MeshData.pMesh);
    EXPECT_EQ(copy->trackActive[0] + copy->trackActive[1], 0);
    EXPECT_EQ(copy->SetAnimationByName("turn", 0), S_OK);
    copy->Update(0.25);
    object->Release();
    m_objects.erase(m_objects.begin());
    copy->Update(0.25);
    EXPECT_EQ(copy->Render(-1), S_OK);
}

// The skinned bar an eighth into its turn: the root turned 45 degrees, the
// arm bone bending the tip sideways.
TEST_F(D3DObjectTest, SkinnedModelDrawsItsPoseAtAFixedTime)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    object->Update(0.25);
    const D3DVECTOR eye{0.0f, 1.5f, -4.5f}, target{0.0f, 1.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    ASSERT_EQ(D3D_SetLookAt(&eye, &target, &up), S_OK);
    ASSERT_EQ(D3D_SetPerspective(0.785398f, 320.0f / 240.0f, 0.1f, 100.0f), S_OK);
    Device()->SetRenderState(D3DRS_LIGHTING, TRUE);
    Device()->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    Device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0), D3D_OK);
    ASSERT_EQ(Device()->BeginScene(), D3D_OK);
    EXPECT_EQ(object->Render(-1), S_OK);
    ASSERT_EQ(Device()->EndScene(), D3D_OK);
    EXPECT_TRUE(MatchesGolden(CaptureBackBuffer(), "turning_bar_skinned"));
}

} // namespace
