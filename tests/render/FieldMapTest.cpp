/*
 * Checks how a field's mesh and its side file become materials, draw passes and shared render
 * state. Each test writes a small text mesh and a side file into a temporary folder, loads them
 * through LoadMap and inspects the resulting entries, the vertex data and g_FieldRender. Stencil
 * format, shader switch and draw routines are globals that loading consults, so a test must change
 * them before LoadMap. The maps stay alive until TearDown, which lets several of them contribute
 * to the one shared g_FieldRender.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gfx/D3DTexture.h"
#include "engine/gfx/VertexElements.h"
#include "render/FieldMap.h"
#include "render/FieldMaterialBuild.h"
#include "core/Settings.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

struct FixtureMaterial {
    std::string name;     // the Material object's name
    std::string texture;  // "" for none
    float height;         // y of its triangle, which lies flat
};

// One flat triangle per material, with texture coordinates and no normals.
std::string FlatMesh(const std::vector<FixtureMaterial>& materials)
{
    // The lists grow side by side and are joined at the end, because the text format wants all
    // positions, then all faces, then all coordinates.
    std::string positions, faces, coords, list, objects;
    for (size_t i = 0; i < materials.size(); ++i) {
        // Triangle i spans x from 2i to 2i + 1 and owns the vertices 3i to 3i + 2, so neighbours
        // share neither an edge nor a vertex.
        const std::string y = std::to_string(materials[i].height), x = std::to_string(i * 2.0);
        const std::string sep = i == 0 ? "" : ",\n";
        positions += sep + x + ";" + y + ";0;, " + x + ";" + y + ";1;, " + std::to_string(i * 2.0 + 1) + ";" + y + ";0;";
        faces += sep + "3;" + std::to_string(i * 3) + "," + std::to_string(i * 3 + 1) + "," + std::to_string(i * 3 + 2) + ";";
        // The first vertex has the coordinates (0.25, 0.5); the test of the second texture layer
        // computes its result from them.
        coords += sep + "0.25;0.5;, 0.25;1.0;, 0.75;0.5;";
        // Face i uses material i, so Entry(map, i) is the i-th material of the list given to
        // LoadMap.
        list += (i == 0 ? "" : ",") + std::to_string(i);
        // The fourth number, 0.5, is the material's alpha, which the blend test reads back.
        // Without a texture the whole TextureFilename block is left out.
        objects += " Material " + materials[i].name + " { 1;1;1;0.5;; 1; 0;0;0;; 0;0;0;;" +
                   (materials[i].texture.empty() ? "" : " TextureFilename { \"" + materials[i].texture + "\"; }") +
                   " }\n";
    }
    const std::string n = std::to_string(materials.size()), v = std::to_string(materials.size() * 3);
    return "xof 0303txt 0032\nFrame Field {\nMesh Ground {\n" + v + ";\n" + positions + ";\n" + n + ";\n" + faces +
           ";\nMeshTextureCoords { " + v + ";\n" + coords + ";\n}\nMeshMaterialList { " + n + "; " + n + "; " + list +
           ";\n" + objects + "}\n}\n}\n";
}

// These three draw nothing. They are separate functions so that the address stored in an entry
// tells which pass was chosen.
int FakeOrdinary(CModel&, XMeshContainer*, SModelMaterial&, void*) { return 0; }
int FakeClip(CModel&, XMeshContainer*, SModelMaterial&, void*) { return 0; }
int FakeTrans(CModel&, XMeshContainer*, SModelMaterial&, void*) { return 0; }

class FieldMapTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the lines below write to the application it provides.
        D3DApplicationFixture::SetUp();
        m_savedShaders = g_ShaderEnable;
        g_ShaderEnable = 1;
        // Eight stencil bits by default; tests of the fallback overwrite this before they load.
        g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        g_FieldMaterialRoutines = {FakeOrdinary, FakeClip, FakeTrans, nullptr};
        WritePicture("wood.png", 2, 2, [](int, int) { return D3DCOLOR{0xFF806040}; });
    }
    void TearDown() override
    {
        // Released before the base fixture is taken down, while the application that the maps were
        // loaded with still exists.
        for (CFieldMap* map : m_maps)
            map->Release();
        g_FieldMaterialRoutines = {};
        g_ShaderEnable = m_savedShaders;
        D3DApplicationFixture::TearDown();
    }

    // Loads the mesh with its side file ("" for none) as a new map.
    CFieldMap* LoadMap(const std::string& mesh, const std::vector<FixtureMaterial>& materials, const std::string& side)
    {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before Load opens it.
        std::ofstream(m_folders.Program(mesh), std::ios::binary) << FlatMesh(materials);
        const std::string stem = mesh.substr(0, mesh.rfind('.'));
        if (!side.empty())
            std::ofstream(m_folders.Program(stem + ".txt"), std::ios::binary) << side;
        auto* map = new CFieldMap;
        // Stored before Load runs, so TearDown also releases a map whose loading failed.
        m_maps.push_back(map);
        // The "*" asks for the side file of the same name: f01.x goes with f01.txt, which is why
        // the side text was written under the mesh's stem.
        EXPECT_TRUE(map->Load(m_folders.Program(mesh).c_str(), "*", nullptr, nullptr, false));
        return map;
    }

    static SModelMaterial& Entry(CFieldMap* map, size_t index)
    {
        // The fixture mesh is a single one, so the first container holds all entries. at() throws
        // on a missing entry instead of reading past the end.
        return map->Model()->Data()->containers.at(0)->entries.at(index);
    }
    static XMeshContainer* Container(CFieldMap* map) { return map->Model()->Data()->containers.at(0)->container; }

    std::vector<CFieldMap*> m_maps;
    int32_t m_savedShaders = 0;
};

TEST(FieldMapNamesTest, SideFilesAndTexturePathsAreBuiltBesideTheirFiles)
{
    // Only a dot after the last slash starts an extension: the one in "maps.v2" must not be cut
    // off, even if the file itself has none. A name other than "*" is used as given.
    EXPECT_EQ(SideFileName("maps.v2/f01.x", "*"), "maps.v2/f01.txt");
    EXPECT_EQ(SideFileName("maps.v2/f01", "*"), "maps.v2/f01.txt");
    EXPECT_EQ(SideFileName("maps/f01.x", "other.txt"), "other.txt");
    char path[32];
    // The folder comes from the last argument and the file name from the second, whose own folder
    // is dropped.
    EXPECT_TRUE(MakeTexturePath(path, "old/water.png", sizeof(path), "mesh\\obj\\wood.png"));
    EXPECT_STREQ(path, "mesh\\obj\\water.png");
    EXPECT_FALSE(MakeTexturePath(path, std::string(40, 'a').c_str(), sizeof(path), "mesh\\obj\\wood.png"));
    EXPECT_STREQ(path, "") << "an overlong name fails, it never overruns";
    // The folder part "mesh\obj\" alone is nine characters long, so a buffer of 9 has no room even
    // for its terminating zero.
    EXPECT_FALSE(MakeTexturePath(path, "a.png", 9, "mesh\\obj\\wood.png")) << "the zero does not fit";
}

TEST_F(FieldMapTest, OnlyDepthFormatsWithStencilBitsCount)
{
    // The X bits in a format name are unused: D24X8 has the same size as D24S8 but no stencil,
    // whereas the single bit of D15S1 is enough.
    const struct {
        D3DFORMAT format;
        bool stencil;
    } kCases[] = {{D3DFMT_D24S8, true}, {D3DFMT_D15S1, true}, {D3DFMT_D24X4S4, true}, {D3DFMT_D24X8, false},
                  {D3DFMT_D16, false}};
    for (const auto& entry : kCases) {
        g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = entry.format;
        EXPECT_EQ(HasStencilBuffer(), entry.stencil) << entry.format;
    }
}

TEST_F(FieldMapTest, SideFileRecordsChooseBlendAndPass)
{
    // Glass uses wood.png, so both the texture block and the material block apply to it, and they
    // ask for different blends.
    CFieldMap* map = LoadMap("f01.x",
                             {{"Glass", "wood.png", 0}, {"Both", "", 0}, {"Plain", "", 0}, {"Cut", "", 0}},
                             "@texture wood.png @blend add\n@material Glass @blend sub\n"
                             "@material Both @poket @trans\n@material Cut @clip @blend add\n");
    EXPECT_EQ(Entry(map, 0).blend, kBlendSub) << "a material block beats a texture block";
    EXPECT_EQ(Entry(map, 1).draw, &FakeTrans) << "pocket and trans draw in the trans pass";
    EXPECT_EQ(Entry(map, 1).extend->transMode, 2);
    // This is the alpha of 0.5 that FlatMesh writes for each material.
    EXPECT_EQ(Entry(map, 1).extend->materialAlpha, 0.5f);
    EXPECT_EQ(Entry(map, 2).flags, 0x3001u) << "no block: the defaults";
    EXPECT_EQ(Entry(map, 2).draw, &FakeOrdinary);
    EXPECT_EQ(Entry(map, 3).draw, &FakeClip);
    // Clipping with a stencil overrides the requested add; the next test shows the requested blend
    // kept when there is no stencil.
    EXPECT_EQ(Entry(map, 3).blend, kBlendCopy);
    // Compares just the top byte and the lowest four bits; bits between them may be set by other
    // features without failing here.
    EXPECT_EQ(g_FieldRender.flags & 0xFF00000Fu, kFieldFeatureBase | 0x8u | 0x4u);
}

TEST_F(FieldMapTest, WithoutStencilPocketAndClipDrawOrdinarilyWithTheirBlend)
{
    // Set before loading, because the pass is chosen while the map loads.
    g_D3DApplication->m_presentParameters.AutoDepthStencilFormat = D3DFMT_D24X8;
    CFieldMap* map = LoadMap("f02.x", {{"Pocket", "", 0}, {"Cut", "", 0}},
                             "@material Pocket @poket @blend add\n@material Cut @clip @blend sub\n");
    for (size_t i : {0u, 1u}) {
        // Both stencil bits have to go along with the routine, so that flags and pass agree.
        EXPECT_EQ(Entry(map, i).flags & 0x6u, 0u);
        EXPECT_EQ(Entry(map, i).draw, &FakeOrdinary);
    }
    EXPECT_EQ(Entry(map, 0).blend, kBlendAdd);
    EXPECT_EQ(Entry(map, 1).blend, kBlendSub);
}

TEST_F(FieldMapTest, FlipBookFramesCountOnFromTheTextureName)
{
    for (const char* name : {"water03.png", "water04.png", "water05.png", "lava.png", "lava0.png", "lava1.png",
                             "lava2.png"})
        WritePicture(name, 2, 2, [](int, int) { return D3DCOLOR{0xFF0000FF}; });
    // A number at the end of the name is the first frame and keeps its width: 03, 04, 05. A name
    // without one starts at 0, so lava.png is the mesh's own texture but not a frame.
    CFieldMap* map = LoadMap("f03.x", {{"Water", "water03.png", 0}, {"Lava", "lava.png", 0}},
                             "@texture water03.png @anime 3 0.1\n@texture lava.png @anime 3 0.1\n");
    const struct {
        size_t entry;
        std::vector<std::string> files;
    } kCases[] = {{0, {"water03.png", "water04.png", "water05.png"}}, {1, {"lava0.png", "lava1.png", "lava2.png"}}};
    for (const auto& entry : kCases) {
        const std::vector<D3DTexture*>& frames = Entry(map, entry.entry).extend->animationFrames;
        ASSERT_EQ(frames.size(), entry.files.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            // Must stop the test here, since the next line dereferences the frame.
            ASSERT_NE(frames[i], nullptr) << entry.files[i];
            EXPECT_STREQ(D3D_FilePart(frames[i]->m_fileName.c_str()), entry.files[i].c_str());
        }
    }
}

TEST_F(FieldMapTest, NormalMapsGetATangentFrameAndWhiteVertexColours)
{
    CFieldMap* map = LoadMap("f04.x", {{"Stone", "wood.png", 0}}, "@material Stone @normalmap n.png 0.04\n");
    ID3DXMesh* mesh = Container(map)->MeshData.pMesh;
    // The fixture mesh brings only positions and texture coordinates, so these four elements have
    // to be added during loading. A negative offset would mean that an element is missing.
    for (BYTE usage : {D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TANGENT, D3DDECLUSAGE_BINORMAL, D3DDECLUSAGE_COLOR})
        EXPECT_GE(D3D_GetVertexElementOffset(mesh, usage, 0), 0) << int(usage);
    uint8_t* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    D3DCOLOR colour;
    // Offsets are in bytes, so the values are copied out of the raw vertex data; only the first
    // vertex is looked at.
    std::memcpy(&colour, vertices + D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_COLOR, 0), 4);
    D3DXVECTOR3 normal;
    std::memcpy(&normal, vertices + D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_NORMAL, 0), 12);
    mesh->UnlockVertexBuffer();
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_NEAR(std::abs(normal.y), 1.0f, 1e-5f) << "a flat face's normal points up or down";
    EXPECT_NE(g_FieldRender.flags & kMaterialNormalMap, 0u);
}

TEST_F(FieldMapTest, WithoutShadersTheShaderBitsGoAndTwoLayersGetTheirSecondSet)
{
    // Has to be switched off before loading, where the shader bits are dropped; TearDown puts the
    // old setting back.
    g_ShaderEnable = 0;
    CFieldMap* map = LoadMap("f05.x", {{"Pool", "wood.png", 0}},
                             "@material Pool @reflect @normalmap n.png @water @multi wood.png 2 4\n");
    const SModelMaterial& entry = Entry(map, 0);
    EXPECT_EQ(entry.flags & (kMaterialReflect | kMaterialNormalMap | kMaterialWaterWaves), 0u);
    ID3DXMesh* mesh = Container(map)->MeshData.pMesh;
    EXPECT_EQ(mesh->GetFVF() & (D3DFVF_DIFFUSE | D3DFVF_TEXCOUNT_MASK), D3DFVF_DIFFUSE | D3DFVF_TEX2);
    const int set1 = D3D_GetVertexElementOffset(mesh, D3DDECLUSAGE_TEXCOORD, 1);
    // Must stop the test if the set is missing: the offset is added to the vertex pointer, and a
    // negative one would point in front of the buffer.
    ASSERT_GE(set1, 0);
    uint8_t* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    float uv[2];
    std::memcpy(uv, vertices + set1, sizeof(uv));
    mesh->UnlockVertexBuffer();
    // The two numbers of @multi scale the first set: 0.25 * 2 = 0.5 and 0.5 * 4 = 2.0.
    EXPECT_EQ(uv[0], 0.5f);
    EXPECT_EQ(uv[1], 2.0f);
    EXPECT_NE(Container(map)->secondTextures[0], nullptr);
}

TEST_F(FieldMapTest, ReflectingPiecesShareOneWaterPlane)
{
    const std::string side = "@material Pool @reflect\n";
    LoadMap("low.x", {{"Pool", "", 1}}, side);
    // The triangle lies flat at height 1, so the plane passes through y = 1 and its normal is
    // vertical, up or down.
    EXPECT_NEAR(g_FieldRender.reflectionPoint.y, 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(g_FieldRender.normal.y), 1.0f, 1e-5f);
    // Kept from the first load, to be compared after the same file is loaded a second time.
    const uint32_t flags = g_FieldRender.flags;
    const D3DXVECTOR3 point = g_FieldRender.reflectionPoint;

    CFieldMap* again = LoadMap("low.x", {{"Pool", "", 1}}, side);
    EXPECT_NE(again->Model(), nullptr) << "its own model";
    EXPECT_EQ(g_FieldRender.flags, flags);
    EXPECT_EQ(g_FieldRender.reflectionPoint.y, point.y) << "a second piece of the same file changes nothing";

    LoadMap("high.x", {{"Pool", "", 3}}, side);
    // A different file moves the plane halfway to its own height: (1 + 3) / 2 = 2.
    EXPECT_NEAR(g_FieldRender.reflectionPoint.y, 2.0f, 1e-5f) << "averaged half and half";
    // With a vertical normal the plane equation comes down to b * y + d = 0. It holds only if the
    // plane is rebuilt after the point is averaged; the old d would still describe height 1.
    EXPECT_NEAR(g_FieldRender.plane.b * g_FieldRender.reflectionPoint.y + g_FieldRender.plane.d, 0.0f, 1e-5f);
}

} // namespace
