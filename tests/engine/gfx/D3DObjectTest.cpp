/*
 * Checks how X files become D3DObject instances and how those objects are found, animated,
 * rendered, copied and reported. Helpers build model text; Load writes it below the program
 * folder, passes the path to D3D_LoadObject and notes the result in m_objects, which TearDown
 * releases before the device goes. Tests then reach into the frame tree, often through
 * FirstContainer, to see meshes, materials and animation tracks, while refused files are judged by
 * a null object and the log. A separate class compares binary and compressed files with their text
 * twin, and a derived fixture adds a sound device for animation events.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/D3DReport.h"
#include "engine/sound/DSSound.h"
#include "engine/sound/DirectSound.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"
#include "tests/support/platform/TestWindow.h"
#include "tests/support/platform/WaveBytes.h"

namespace {

// A one-triangle mesh in a frame, with the material texture given.
std::string TriangleModel(const std::string& texture, const std::string& faceIndex = "2",
                          const std::string& bone = "")
{
    // A bone name adds a skin block with one influence: vertex 0, weight 1.0, identity offset
    // matrix. Naming a frame that does not exist is how the damaged-model test gets its missing
    // bone.
    std::string skin;
    if (!bone.empty())
        skin = "SkinWeights { \"" + bone + "\"; 1; 0; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n";
    // The face index given is the third corner of the only face. The default "2" completes the
    // triangle, while "7" points past the three vertices. The header line up to its newline is 17
    // characters long, which another test relies on to cut it off.
    return "xof 0303txt 0032\nFrame Body {\n Mesh Tri {\n  3; 0;0;0;, 1;0;0;, 0;1;0;;\n  1; 3;0,1," + faceIndex +
           ";;\n  MeshMaterialList { 1; 1; 0;;\n   Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;;\n"
           "    TextureFilename { \"" + texture + "\"; }\n   }\n  }\n" + skin + " }\n}\n";
}

std::string ReadWhole(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so a missing fixture first shows as a
    // model that fails to load.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string SampleModelText()
{
    // TAMARO_FIXTURES must be set, since std::string cannot be built from a null pointer. The
    // sample model lies two levels above the fixtures folder.
    return ReadWhole(std::string(std::getenv("TAMARO_FIXTURES")) + "/../../sample/archives/mesh.pak/mesh/turning_bar.x");
}

std::string XFixture(const std::string& name)
{
    return ReadWhole(std::string(std::getenv("TAMARO_FIXTURES")) + "/xfile/" + name);
}

// The template of the events block and one block: the set's playback type,
// then (tick, kind, value) triples.
std::string EventsTemplate()
{
    // Model text that uses an events block has to carry this declaration, because templates
    // outside the format's own are refused when undeclared.
    return "template AnimationEvents { <23E9EC4C-638A-482A-8B5B-287C45A9B3A7> STRING set; DWORD playback;"
           " DWORD count; array DWORD events[count][3]; }\n";
}

std::string EventsBlock(const std::string& set, int playback, const std::vector<std::array<int, 3>>& events)
{
    // For set "Turn", playback 0 and events {0, 0, 7} and {2400, 5, 42} this gives:
    // AnimationEvents { "Turn"; 0; 2; 0; 0; 7;, 2400; 5; 42;; }. The count comes from the vector,
    // so it agrees with the rows that follow.
    std::string text = "AnimationEvents { \"" + set + "\"; " + std::to_string(playback) + "; " +
                       std::to_string(events.size()) + ";";
    for (size_t i = 0; i < events.size(); ++i) {
        text += (i == 0 ? " " : ", ") + std::to_string(events[i][0]) + "; " + std::to_string(events[i][1]) + "; " +
                std::to_string(events[i][2]) + ";";
    }
    // The extra semicolon closes the array of rows. With no events there is no array to close, and
    // the block ends right after the count of 0.
    return text + (events.empty() ? " }\n" : "; }\n");
}

// Owns the objects the tests load: whatever Load returns is noted and released in TearDown, so a
// test may stop at a failed assertion without leaving its model behind.
class D3DObjectTest : public D3DApplicationFixture {
protected:
    void TearDown() override
    {
        // Objects hold meshes and textures of the fixture's device, so they are released before
        // the base class takes the device down.
        for (D3DObject* object : m_objects)
            object->Release();
        D3DApplicationFixture::TearDown();
    }

    // `name` is a game path (CP932) below the program folder; the file on
    // disk has its UTF-8 name.
    D3DObject* Load(const std::string& name, const std::string& text)
    {
        const std::string path = m_folders.Program(name);
        // The stream is a temporary that is destroyed at the end of this statement. That flushes
        // and closes the file before D3D_LoadObject opens it.
        std::ofstream(platform::Cp932ToUtf8(path), std::ios::binary) << text;
        D3DObject* object = nullptr;
        // The result code is not looked at. A refused file shows as the null the pointer started
        // with, and tests for damaged files expect exactly that.
        D3D_LoadObject(path.c_str(), &object, D3DXMESH_MANAGED);
        if (object != nullptr)
            m_objects.push_back(object);
        return object;
    }

    static XMeshContainer* FirstContainer(D3DObject* object)
    {
        // Goes down through first children and does not visit siblings, so the mesh wanted must
        // hang on that path. The result is null if no frame on it has a container.
        for (D3DXFRAME* frame = object->root; frame != nullptr; frame = frame->pFrameFirstChild) {
            if (frame->pMeshContainer != nullptr)
                return static_cast<XMeshContainer*>(frame->pMeshContainer);
        }
        return nullptr;
    }

    // The first material's name (null: none) and whether it has a texture.
    static void ExpectFirstMaterial(const XMeshContainer* container, const char* materialName, bool textured)
    {
        // Just the entry at index 0 is examined; models with several materials need their own
        // checks for the others.
        if (materialName == nullptr)
            EXPECT_EQ(container->materialNames[0], nullptr);
        else
            EXPECT_STREQ(container->materialNames[0], materialName);
        EXPECT_EQ(container->textures[0] != nullptr, textured);
    }

    // Each entry stands for one Release still owed. A test that releases an object itself must
    // take its entry out, or TearDown would release it twice.
    std::vector<D3DObject*> m_objects;
};

// The text after '#' becomes the material name without its extension, and the text before it names
// the picture: "wood#Door.png" opens wood.png and names the material Door. With nothing before the
// '#', there is a name but no texture. A leading '@' marks the material for late drawing, and a
// missing picture does not stop the model from loading.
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
        // The position in the table gives the files the names m0.x to m4.x, so no case overwrites
        // the file of another.
        D3DObject* object = Load(std::string("m") + std::to_string(&entry - kCases) + ".x", TriangleModel(entry.texture));
        ASSERT_NE(object, nullptr);
        XMeshContainer* container = FirstContainer(object);
        ASSERT_NE(container, nullptr);
        ExpectFirstMaterial(container, entry.materialName, entry.textured);
        EXPECT_EQ(container->lateDraw[0], entry.lateDraw);
    }
}

// Names are walked by characters: 表, ソ, 能 and 十 end in the byte of '\\',
// and half-width katakana are single bytes.
TEST_F(D3DObjectTest, DoubleByteNamesKeepTheirObjectNameTextureFolderAndMaterialName)
{
    // In the third case the texture's own folders are dropped and the picture is looked for beside
    // the model: "sub\能\十#ｿ.png" leads to 十.png in the folder ｿﾌﾄ, with ｿ as the material name. A
    // search for the byte of '\\' would cut inside 能 and 十.
    const struct {
        const char* model;     // below the program folder
        const char* texture;   // as the X file names it
        const char* picture;   // written below the program folder; null: none
        const char* name;
        const char* materialName;  // null: none
    } kCases[] = {
        {"表.x", "wood#表示ソフト.png", "wood.png", "表.x", "表示ソフト"},
        {"能/十.x", "ソ.png", "能/ソ.png", "十.x", nullptr},
        {"ｿﾌﾄ/ｱ.x", "sub\\能\\十#ｿ.png", "ｿﾌﾄ/十.png", "ｱ.x", "ｿ"},
        {"ソフト.x", "#十能.png", nullptr, "ソフト.x", "十能"},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(platform::Cp932ToUtf8(entry.model));
        const std::string model = entry.model;
        // A name without a slash gives npos + 1, which wraps to 0, so the program folder itself is
        // meant. Searching bytes for '/' works in CP932, as its trail bytes start at 0x40, above
        // the slash at 0x2F.
        std::filesystem::create_directories(
            platform::Cp932ToUtf8(m_folders.Program(model.substr(0, model.find_last_of('/') + 1))));
        if (entry.picture != nullptr)
            WritePicture(platform::Cp932ToUtf8(entry.picture), 2, 2, [](int, int) { return D3DCOLOR{0xFF804020}; });
        D3DObject* object = Load(model, TriangleModel(entry.texture));
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->name, entry.name);
        XMeshContainer* container = FirstContainer(object);
        ASSERT_NE(container, nullptr);
        ExpectFirstMaterial(container, entry.materialName, entry.picture != nullptr);
    }
}

TEST_F(D3DObjectTest, FramesFoundBySuffixStartOnACharacter)
{
    // A suffix has to match whole characters, ignoring the case of letters: "RM" ends "Arm", but
    // 'a' does not match the 0x41 inside ア.
    const struct {
        const char* frame;
        const char* suffix;
        bool found;
    } kCases[] = {
        {"腕ア", "ア", true},
        {"腕ア", "a", false},  // ア is 83 41: its trail byte is no 'A'
        {"表", "\\", false},   // nor is 表's a separator or a character of its own
        {"ｿﾌﾄA", "ﾄa", true},
        {"Arm", "RM", true},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(platform::Cp932ToUtf8(entry.frame) + " / " + platform::Cp932ToUtf8(entry.suffix));
        // Frame names are writable char pointers, so the literal is copied. The string has to live
        // as long as the frame that points into it.
        std::string name = entry.frame;
        // Zeroed child and sibling pointers make this a tree of one frame, so the search can
        // return this frame or null.
        XFrame frame{};
        frame.Name = name.data();
        EXPECT_EQ(D3D_FindFrame(&frame, entry.suffix, true) != nullptr, entry.found);
    }
}

TEST_F(D3DObjectTest, TemplateNamesMatchWithoutLetterCase)
{
    WritePicture("wood.png", 2, 2, [](int, int) { return D3DCOLOR{0xFF804020}; });
    for (const char* spelling : {"TextureFileName", "TEXTUREFILENAME", "texturefilename"}) {
        SCOPED_TRACE(spelling);
        std::string text = TriangleModel("wood.png");
        // The three spellings are 15 letters long like the original word, so the replacement
        // covers exactly that word.
        text.replace(text.find("TextureFilename"), std::strlen(spelling), spelling);
        // Four letters are replaced and the mesh keeps its name Tri.
        text.replace(text.find("Mesh Tri"), 4, "MESH");
        text.replace(text.find("MeshMaterialList"), 16, "meshMaterialList");
        D3DObject* object = Load(std::string(spelling) + ".x", text);
        ASSERT_NE(object, nullptr) << ReadLog();
        XMeshContainer* container = FirstContainer(object);
        ASSERT_NE(container, nullptr);
        EXPECT_NE(container->textures[0], nullptr);
    }
    // A template the file declares is found in another case too, also as a member type.
    D3DObject* declared = Load("declared.x", "xof 0303txt 0032\ntemplate Pair { <0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0>"
                                             " DWORD a; DWORD b; }\ntemplate Pairs { <1F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0>"
                                             " PAIR first; }\nPAIRS { 1; 2; }\n" + TriangleModel("wood.png").substr(17));
    // The block named PAIRS must find the template Pairs, and its member type PAIR the template
    // Pair. The triangle model is added without its 17-character header, as the combined text
    // already begins with one.
    EXPECT_NE(declared, nullptr) << ReadLog();
}

// Each model breaks one rule, and the loader must give no object and log both the file and the
// reason. The mesh data understate or overstate their own counts: a material index of 4 with one
// material, a weight on vertex 9 of 3, or 300 stated vertices with one present. In shortdecl.x a
// three-float normal for three vertices needs 9 values, but the block holds 3.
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
        // Followed references would walk for ever.
        {"loop.x", "xof 0303txt 0032\nFrame A { Frame B { { A } } }\n",
         "a reference leads back into an enclosing object"},
        {"pair.x", "xof 0303txt 0032\nFrame A { { B } }\nFrame B { { A } }\n",
         "a reference leads back into an enclosing object"},
        // Only the format's own templates may go undeclared.
        {"undeclared.x", "xof 0303txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ToolData { 1; } }\n",
         "unknown template ToolData"},
        {"shortdecl.x",
         "xof 0303txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " DeclData { 1; 2;0;3;0;; 3; 0,0,0; } }\n",
         "vertex element data do not match the vertices"},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(Load(entry.name, entry.text), nullptr);
        // The cases loop.x and pair.x expect the same reason, so the file name is what tells their
        // messages apart.
        EXPECT_TRUE(LogHas(entry.name));
        EXPECT_TRUE(LogHas(entry.logged));
    }
}

// Files of other tools use the format's DeclData without declaring it: its
// normals and coordinates reach the mesh, animations play.
TEST_F(D3DObjectTest, FilesOfOtherToolsUseTheUndeclaredDeclData)
{
    // The fixture's texture has to exist before the load, because a picture that is not found
    // leaves the texture slot null.
    WritePicture("grid.png", 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    D3DObject* plane = Load("decl_plane.x", XFixture("decl_plane.x"));
    ASSERT_NE(plane, nullptr);
    XMeshContainer* container = FirstContainer(plane);
    ASSERT_NE(container->textures[0], nullptr);
    ID3DXMesh* mesh = container->MeshData.pMesh;
    // The Vertex struct below fits this format alone: 12 bytes of position, 12 of normal and 8 of
    // coordinates. Checking first keeps the cast from reading another layout.
    ASSERT_EQ(mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    struct Vertex {
        float position[3], normal[3], uv[2];
    };
    Vertex* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    ASSERT_EQ(mesh->GetNumVertices(), 4u);
    for (DWORD v = 0; v < 4; ++v) {
        const Vertex& vertex = vertices[v];
        EXPECT_EQ(vertex.normal[1], 1.0f);
        // The plane lies around the origin, so the sign of x decides u and the sign of z decides
        // v.
        EXPECT_EQ(vertex.uv[0], vertex.position[0] > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(vertex.uv[1], vertex.position[2] > 0 ? 1.0f : 0.0f);
    }
    mesh->UnlockVertexBuffer();

    D3DObject* arm = Load("decl_waving.x", XFixture("decl_waving.x"));
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->setCount, 1u);
    EXPECT_STREQ(arm->setNames[0], "Wave");
    float* normal = nullptr;
    ID3DXMesh* armMesh = FirstContainer(arm)->MeshData.pMesh;
    armMesh->LockVertexBuffer(0, reinterpret_cast<void**>(&normal));
    // The buffer is read as floats: 0 to 2 are the position and 3 to 5 the normal, so index 5 is
    // the normal's z.
    EXPECT_EQ(normal[5], -1.0f) << "the first vertex's normal points back";
    armMesh->UnlockVertexBuffer();
    ASSERT_EQ(arm->SetAnimation(0, 0), S_OK);
    arm->Update(0.5);
    XFrame* frame = D3D_FindFrame(arm->root, "Arm", false);
    ASSERT_NE(frame, nullptr);
    // The matrix compared with has no rotation and a shift of 1 along y. A frame still equal to it
    // after half a second would mean that the animation never reached the arm.
    EXPECT_FALSE(frame->TransformationMatrix == D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1))
        << "the arm has turned";
}

// An object is known by its file name, extension included, and "TURNING_BAR.X" finds what was
// loaded as "Turning_Bar.x".
TEST_F(D3DObjectTest, FindObjectIgnoresLetterCase)
{
    D3DObject* object = Load("Turning_Bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(D3D_FindObject("TURNING_BAR.X"), object);
    EXPECT_EQ(D3D_FindObject("other.x"), nullptr);
}

// The lookup notes the first object of each name; objects named, renamed
// and released around it never leave it answering a later one.
TEST_F(D3DObjectTest, FindObjectAnswersTheFirstListedOfANameAsObjectsComeAndGo)
{
    // Bare objects with a name are enough here, without files or meshes. The order of construction
    // matters: it decides which of two equal names is found.
    const auto make = [this](const char* name) {
        auto* object = new D3DObject;
        object->SetName(name);
        m_objects.push_back(object);
        return object;
    };
    // The entry is taken out of m_objects first, so that TearDown does not release the object
    // again.
    const auto release = [this](D3DObject* object) {
        std::erase(m_objects, object);
        object->Release();
    };
    D3DObject* first = make("piece.x");
    D3DObject* copy = make("PIECE.X");
    D3DObject* other = make("other.x");
    // This lookup makes the note that the following one can answer from. Later steps each try to
    // make the noted object wrong.
    EXPECT_EQ(D3D_FindObject("piece.x"), first);
    EXPECT_EQ(D3D_FindObject("Piece.X"), first) << "noted";
    // Renaming the noted object has to undo the note; otherwise the old name would still lead to
    // it.
    first->SetName("moved.x");
    EXPECT_EQ(D3D_FindObject("piece.x"), copy) << "the first renamed away";
    // The place in the list comes from creation, not from the time of naming, so `first` is ahead
    // of `copy` again although it took the name later.
    first->SetName("Piece.x");
    EXPECT_EQ(D3D_FindObject("piece.x"), first) << "an older object renamed into the name comes first";
    D3DObject* newest = make("piece.x");
    EXPECT_EQ(D3D_FindObject("piece.x"), first) << "a new object comes after";
    // The object released here is the one last answered. A note that survived would point to freed
    // memory.
    release(first);
    EXPECT_EQ(D3D_FindObject("piece.x"), copy);
    release(copy);
    EXPECT_EQ(D3D_FindObject("piece.x"), newest);
    // `other` was made third and `newest` fourth, so taking the name puts `other` ahead of an
    // object that has already been noted for it.
    other->SetName("piece.x");
    EXPECT_EQ(D3D_FindObject("piece.x"), other) << "listed before the newest";
    release(other);
    release(newest);
    EXPECT_EQ(D3D_FindObject("piece.x"), nullptr);
}

TEST_F(D3DObjectTest, AdvanceTimeStepsInThirtiethsAndKeepsTheRest)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    // 0.1 s is three whole steps of 1/30 s. The tolerance allows for adding thirtieths in floating
    // point.
    object->AdvanceTime(0.1);
    EXPECT_NEAR(object->controller->GetTime(), 0.1, 1e-9);
    EXPECT_NEAR(object->GetAnimationTime(), 0.1, 1e-9);
    // 0.02 s is shorter than one step of about 0.0333 s, yet the controller must reach 0.12: what
    // is left below a step is passed on, not lost.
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
    // Asks for the set that is already playing, half a second in. It must start again on the other
    // of the two tracks and not carry on where it was.
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    EXPECT_NE(object->currentTrack, first);
    EXPECT_EQ(object->trackActive[object->currentTrack], 1);
    // With a transition time of 0 the old track ends at once, both in the object's own flag and in
    // the controller's Enable.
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
    // The second argument is the length of the fade in seconds. Half a second into a fade of 1.0
    // the old weight has fallen from 1 to 0.5 and the new one has risen from 0 to 0.5.
    ASSERT_EQ(object->SetAnimation(0, 1.0), S_OK);
    object->AdvanceTime(0.5);
    D3DXTRACK_DESC oldDesc, newDesc;
    object->controller->GetTrackDesc(old, &oldDesc);
    object->controller->GetTrackDesc(object->currentTrack, &newDesc);
    EXPECT_NEAR(oldDesc.Weight, 0.5f, 1e-4f);
    EXPECT_NEAR(newDesc.Weight, 0.5f, 1e-4f);
    EXPECT_TRUE(oldDesc.Enable);
    // 0.5 + 0.6 is 1.1 s, past the end of the fade, so the old track must have been switched off.
    object->AdvanceTime(0.6);
    object->controller->GetTrackDesc(old, &oldDesc);
    EXPECT_FALSE(oldDesc.Enable);
}

TEST_F(D3DObjectTest, PlaybackOnceHoldsTheLastPose)
{
    // The events block: playback once, no events.
    std::string text = SampleModelText();
    // This template stops at the count and has no array, which suits a block without events. The
    // values in the block are the set name, playback 1 and a count of 0.
    text += "template AnimationEvents { <23E9EC4C-638A-482A-8B5B-287C45A9B3A7> STRING set; DWORD playback;"
            " DWORD count; }\nAnimationEvents { \"Turn\"; 1; 0; }\n";
    D3DObject* object = Load("once.x", text);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    // Ninety steps of 1/30 s are 3 s. The model turns an eighth in 0.25 s, so a full turn takes 2
    // s and the set has ended well before the loop does.
    for (int i = 0; i < 90; ++i)
        object->Update(1.0 / 30);
    XFrame* arm = D3D_FindFrame(object->root, "arm", false);
    ASSERT_NE(arm, nullptr);
    const D3DXMATRIX held = arm->TransformationMatrix;
    // The track is marked inactive once the set has run out, while the frame keeps its matrix. The
    // update after it must leave that matrix exactly equal.
    EXPECT_EQ(object->trackActive[object->currentTrack], 0);
    object->Update(0.5);
    EXPECT_TRUE(arm->TransformationMatrix == held);
}

TEST_F(D3DObjectTest, SetAlphaClampsAndScalesVertexAlpha)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    XMeshContainer* container = FirstContainer(object);
    // Values outside 0 to 255 are pulled to the nearer end: 300 is stored as 255 and -5 as 0.
    for (const auto& [given, stored] : {std::pair{300, 255}, {-5, 0}, {128, 128}}) {
        ASSERT_EQ(object->SetAlpha(given), S_OK);
        EXPECT_EQ(container->alpha, stored);
        D3DCOLOR* vertices = nullptr;
        ID3DXMesh* mesh = container->originalMesh;
        mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
        // The colour is read 12 bytes into the first vertex, right behind the three floats of the
        // position. Alpha is the top byte of a D3DCOLOR, hence the shift by 24 below.
        const DWORD colour = *reinterpret_cast<D3DCOLOR*>(reinterpret_cast<uint8_t*>(vertices) + 12);
        mesh->UnlockVertexBuffer();
        EXPECT_EQ(colour >> 24, static_cast<DWORD>(stored));
    }
}

// The mesh rebuilt with `elements` appended to its declaration, as the field
// materials rebuild theirs (a colour, tangents): no vertex format names it.
ID3DXMesh* WithElements(ID3DXMesh* mesh, std::initializer_list<std::pair<BYTE, BYTE>> elements)
{
    // Takes over the caller's reference: the mesh passed in is released and the returned one has
    // to be stored in its place.
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    EXPECT_EQ(mesh->GetDeclaration(declaration), D3D_OK);
    // The length leaves out the end marker, so the first new element overwrites that marker and a
    // new one is written after the last.
    UINT length = D3DXGetDeclLength(declaration);
    // New elements go behind the existing vertex data. With a stride of n, a colour lands at n and
    // a tangent after it at n + 4, for a new stride of n + 16.
    WORD offset = static_cast<WORD>(mesh->GetNumBytesPerVertex());
    for (const auto& [type, usage] : elements) {
        declaration[length++] = {0, offset, type, 0, usage, 0};
        // A colour takes 4 bytes and a tangent of three floats 12. Another element type would need
        // its own size here.
        offset = static_cast<WORD>(offset + (type == D3DDECLTYPE_D3DCOLOR ? 4 : 12));
    }
    declaration[length] = D3DDECL_END();
    ID3DXMesh* grown = nullptr;
    EXPECT_EQ(mesh->CloneMesh(mesh->GetOptions(), declaration, nullptr, &grown), D3D_OK);
    // A vertex format of 0 confirms that the mesh can be described by its declaration alone, which
    // is the case the callers want to reach.
    EXPECT_EQ(grown->GetFVF(), 0u);
    mesh->Release();
    // A colour the field build adds starts white.
    for (UINT i = 0; i < length; ++i) {
        // Visits the declaration again to find colours, and fills them in by offset and stride,
        // since no vertex struct fits the new layout.
        if (declaration[i].Usage != D3DDECLUSAGE_COLOR)
            continue;
        uint8_t* vertices = nullptr;
        grown->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
        const D3DCOLOR white = 0xFFFFFFFF;
        for (DWORD v = 0; v < grown->GetNumVertices(); ++v)
            std::memcpy(vertices + v * grown->GetNumBytesPerVertex() + declaration[i].Offset, &white, 4);
        grown->UnlockVertexBuffer();
    }
    return grown;
}

// Every vertex colour's alpha byte of the mesh.
std::set<DWORD> VertexAlphas(ID3DXMesh* mesh)
{
    // Finds the colour through the declaration and not the vertex format, so it also works on
    // meshes whose format is 0.
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    int offset = -1;
    for (UINT i = 0; i < D3DXGetDeclLength(declaration); ++i)
        if (declaration[i].Usage == D3DDECLUSAGE_COLOR)
            offset = declaration[i].Offset;
    std::set<DWORD> alphas;
    // A mesh without a colour gives an empty set, which fails a comparison with {128}. That way a
    // missing colour element is noticed.
    if (offset < 0)
        return alphas;
    uint8_t* vertices = nullptr;
    mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vertices));
    for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
        D3DCOLOR colour = 0;
        std::memcpy(&colour, vertices + v * mesh->GetNumBytesPerVertex() + offset, 4);
        // A set with one value means that the vertices agree; a second value shows that some
        // vertex was missed.
        alphas.insert(colour >> 24);
    }
    mesh->UnlockVertexBuffer();
    return alphas;
}

// Meshes only a declaration describes take the alpha in every vertex:
// textured ones whose colour the field build added (white), ones with
// tangents but no colour yet, and a skinned one, which still skins.
TEST_F(D3DObjectTest, SetAlphaReachesMeshesOnlyADeclarationDescribes)
{
    // A quad with texture coordinates and two textured materials, one face each, so the alpha has
    // to reach vertices used by different materials.
    const std::string twoMaterials =
        "xof 0303txt 0032\nFrame Body {\n Mesh Quad {\n  4; 0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;;\n"
        "  2; 3;0,1,2;, 3;2,1,3;;\n  MeshTextureCoords { 4; 0;0;, 1;0;, 0;1;, 1;1;; }\n"
        "  MeshMaterialList { 2; 2; 0, 1;;\n"
        "   Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"a.png\"; } }\n"
        "   Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"b.png\"; } }\n  }\n }\n}\n";
    for (const char* picture : {"a.png", "b.png"})
        WritePicture(picture, 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    const struct {
        const char* name;
        bool skinned;
        std::initializer_list<std::pair<BYTE, BYTE>> elements;
    } kCases[] = {
        {"coloured", false, {{D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR}, {D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT}}},
        {"uncoloured", false, {{D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT}}},
        {"skinned", true, {{D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        D3DObject* object = Load(std::string(c.name) + ".x", c.skinned ? SampleModelText() : twoMaterials);
        ASSERT_NE(object, nullptr);
        XMeshContainer* container = FirstContainer(object);
        // Makes sure the cases differ as meant: the quad must have found its picture, and the
        // skinned sample must have none.
        ASSERT_EQ(container->textures[0] != nullptr, !c.skinned);
        // WithElements has released the old mesh by the time this assignment ends, so the
        // container goes on holding one reference.
        container->MeshData.pMesh = WithElements(container->MeshData.pMesh, c.elements);
        if (c.skinned) {
            // A skinned container holds a second mesh in its bind pose, the source for skinning.
            // It has to get the same layout as the mesh that is drawn.
            container->originalMesh = WithElements(container->originalMesh, c.elements);
            D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
            container->originalMesh->GetDeclaration(declaration);
            // The skin info keeps a vertex declaration of its own. Without the new one it would go
            // on working with the old vertex layout.
            ASSERT_EQ(container->pSkinInfo->SetDeclaration(declaration), D3D_OK);
        }
        ASSERT_EQ(object->SetAlpha(128), S_OK);
        EXPECT_EQ(container->alpha, 128);
        EXPECT_EQ(VertexAlphas(container->MeshData.pMesh), std::set<DWORD>{128});
        if (c.skinned) {
            EXPECT_EQ(VertexAlphas(container->originalMesh), std::set<DWORD>{128});
            // Runs an update and a render after the alpha is set, so the skinned result is written
            // anew and the check below would catch a lost colour.
            ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
            object->Update(0.25);
            EXPECT_EQ(object->Render(-1), S_OK);
            EXPECT_EQ(VertexAlphas(container->MeshData.pMesh), std::set<DWORD>{128}) << "skinning moves positions only";
        }
    }
}

TEST_F(D3DObjectTest, DuplicateCopiesTheHierarchyAndPlaysNothing)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    D3DObject* copy = object->Duplicate(0);
    ASSERT_NE(copy, nullptr);
    // The copy carries its own reference and is noted like a loaded object, as Load did not make
    // it.
    m_objects.push_back(copy);
    EXPECT_NE(copy->root, object->root);
    EXPECT_NE(FirstContainer(copy)->MeshData.pMesh, FirstContainer(object)->MeshData.pMesh);
    // Both flags must be 0 for the sum to be 0: a copy starts with no track playing, whatever the
    // source does.
    EXPECT_EQ(copy->trackActive[0] + copy->trackActive[1], 0);
    // The set is called "Turn" in the file, so this also shows that sets are found without regard
    // to letter case.
    EXPECT_EQ(copy->SetAnimationByName("turn", 0), S_OK);
    copy->Update(0.25);
    // The source goes away while the copy lives on. Its entry is the first, since Load noted it
    // before the copy was added, and it is erased to avoid a second release.
    object->Release();
    m_objects.erase(m_objects.begin());
    // Updating and rendering now works only if nothing in the copy still depends on the released
    // source.
    copy->Update(0.25);
    EXPECT_EQ(copy->Render(-1), S_OK);
}

// A mesh rebuilt with tangents (as field materials with normal maps do) has
// a declaration but no FVF; its copy keeps the declaration.
TEST_F(D3DObjectTest, DuplicateCopiesAMeshOnlyADeclarationDescribes)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    XMeshContainer* container = FirstContainer(object);
    ID3DXMesh* mesh = container->MeshData.pMesh;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(mesh->GetDeclaration(declaration), D3D_OK);
    const UINT length = D3DXGetDeclLength(declaration);
    // Overwrites the end marker with a tangent placed right behind the existing vertex data; a new
    // marker follows it.
    declaration[length] = {0, static_cast<WORD>(mesh->GetNumBytesPerVertex()), D3DDECLTYPE_FLOAT3, 0,
                           D3DDECLUSAGE_TANGENT, 0};
    declaration[length + 1] = D3DDECL_END();
    ID3DXMesh* tangents = nullptr;
    ASSERT_EQ(mesh->CloneMesh(mesh->GetOptions(), declaration, nullptr, &tangents), D3D_OK);
    ASSERT_EQ(tangents->GetFVF(), 0u);
    // The container's reference to the old mesh is given up and the new mesh takes its place, so
    // the container releases it later.
    mesh->Release();
    container->MeshData.pMesh = tangents;

    D3DObject* copy = object->Duplicate(0);
    ASSERT_NE(copy, nullptr);
    m_objects.push_back(copy);
    ID3DXMesh* copied = FirstContainer(copy)->MeshData.pMesh;
    EXPECT_NE(copied, tangents);
    // A copy that dropped the tangent would be 12 bytes shorter per vertex.
    EXPECT_EQ(copied->GetNumBytesPerVertex(), tangents->GetNumBytesPerVertex());
    EXPECT_EQ(copied->GetNumFaces(), tangents->GetNumFaces());
}

// The skinned bar an eighth into its turn: the root turned 45 degrees, the
// arm bone bending the tip sideways.
TEST_F(D3DObjectTest, SkinnedModelDrawsItsPoseAtAFixedTime)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    // Poses the skeleton before drawing. The time is passed in as a number, not read from a clock,
    // so the picture is the same on each run.
    object->Update(0.25);
    const D3DVECTOR eye{0.0f, 1.5f, -4.5f}, target{0.0f, 1.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    ASSERT_EQ(D3D_SetLookAt(&eye, &target, &up), S_OK);
    // 0.785398 radians are 45 degrees, and the aspect ratio is that of a 320 by 240 picture.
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

// Everything loaded from the binary twin equals what the text gives: frame
// tree and matrices, vertex, index and attribute bytes, materials, skin and
// animation keys.
class XFileTwins {
public:
    static void ExpectSameFrames(const D3DXFRAME* a, const D3DXFRAME* b)
    {
        // The loop goes on while either list has a frame, so a sibling that one side lacks reaches
        // the assertion. Its failure leaves the function before the null pointer is followed.
        for (; a != nullptr || b != nullptr; a = a->pFrameSibling, b = b->pFrameSibling) {
            ASSERT_TRUE(a != nullptr && b != nullptr);
            EXPECT_STREQ(a->Name, b->Name);
            EXPECT_TRUE(a->TransformationMatrix == b->TransformationMatrix) << a->Name;
            ExpectSameContainers(static_cast<XMeshContainer*>(a->pMeshContainer),
                                 static_cast<XMeshContainer*>(b->pMeshContainer));
            // Siblings are walked by the loop and children by recursion, which also makes a
            // difference in depth show as a missing frame.
            ExpectSameFrames(a->pFrameFirstChild, b->pFrameFirstChild);
        }
    }

    static void ExpectSameAnimations(ID3DXAnimationController* a, ID3DXAnimationController* b)
    {
        ASSERT_TRUE(a != nullptr && b != nullptr);
        ASSERT_EQ(a->GetNumAnimationSets(), b->GetNumAnimationSets());
        for (UINT i = 0; i < a->GetNumAnimationSets(); ++i) {
            // GetAnimationSet hands out a reference, so both sets are released at the end of each
            // round.
            ID3DXKeyframedAnimationSet *setA = nullptr, *setB = nullptr;
            a->GetAnimationSet(i, &setA);
            b->GetAnimationSet(i, &setB);
            EXPECT_STREQ(setA->GetName(), setB->GetName());
            EXPECT_EQ(setA->GetPeriod(), setB->GetPeriod());
            EXPECT_EQ(setA->GetSourceTicksPerSecond(), setB->GetSourceTicksPerSecond());
            ASSERT_EQ(setA->GetNumAnimations(), setB->GetNumAnimations());
            for (UINT n = 0; n < setA->GetNumAnimations(); ++n) {
                // The arrays are sized from the key counts because the calls below fill memory
                // owned by the caller.
                std::vector<D3DXKEY_QUATERNION> turnsA(setA->GetNumRotationKeys(n)), turnsB(setB->GetNumRotationKeys(n));
                std::vector<D3DXKEY_VECTOR3> movesA(setA->GetNumTranslationKeys(n)), movesB(setB->GetNumTranslationKeys(n));
                ASSERT_EQ(turnsA.size(), turnsB.size());
                ASSERT_EQ(movesA.size(), movesB.size());
                setA->GetRotationKeys(n, turnsA.data());
                setB->GetRotationKeys(n, turnsB.data());
                setA->GetTranslationKeys(n, movesA.data());
                setB->GetTranslationKeys(n, movesB.data());
                // Keys consist of floats without padding, so comparing raw bytes covers the times
                // and the values and allows no rounding difference.
                EXPECT_EQ(std::memcmp(turnsA.data(), turnsB.data(), turnsA.size() * sizeof(turnsA[0])), 0);
                EXPECT_EQ(std::memcmp(movesA.data(), movesB.data(), movesA.size() * sizeof(movesA[0])), 0);
            }
            setA->Release();
            setB->Release();
        }
    }

private:
    // Copies one buffer of the mesh: 0 for vertices, 1 for indices, and anything else for the
    // attribute of each face. A string makes the copies easy to compare.
    static std::string Bytes(ID3DXMesh* mesh, int which)
    {
        void* data = nullptr;
        size_t size = 0;
        if (which == 0) {
            mesh->LockVertexBuffer(0, &data);
            size = static_cast<size_t>(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex();
        } else if (which == 1) {
            mesh->LockIndexBuffer(0, &data);
            size = static_cast<size_t>(mesh->GetNumFaces()) * 3 * sizeof(DWORD);
        } else {
            // The attribute lock wants a DWORD pointer where the other two take a void pointer,
            // hence the detour through a local variable.
            DWORD* attributes = nullptr;
            mesh->LockAttributeBuffer(0, &attributes);
            data = attributes;
            size = static_cast<size_t>(mesh->GetNumFaces()) * sizeof(DWORD);
        }
        // The bytes are copied before the unlock, after which the locked pointer may no longer be
        // used.
        std::string bytes(static_cast<const char*>(data), size);
        which == 0 ? mesh->UnlockVertexBuffer() : which == 1 ? mesh->UnlockIndexBuffer() : mesh->UnlockAttributeBuffer();
        return bytes;
    }

    static void ExpectSameContainers(XMeshContainer* a, XMeshContainer* b)
    {
        // Follows the chain of containers on both sides and, like the walk over frames, stops at
        // an assertion when one chain is shorter.
        for (; a != nullptr || b != nullptr; a = static_cast<XMeshContainer*>(a->pNextMeshContainer),
                                             b = static_cast<XMeshContainer*>(b->pNextMeshContainer)) {
            ASSERT_TRUE(a != nullptr && b != nullptr);
            EXPECT_STREQ(a->Name, b->Name);
            // For a skinned container the original mesh is compared, because the drawn one changes
            // with the pose. Others have no original and use the mesh itself.
            ID3DXMesh* meshA = a->originalMesh != nullptr ? a->originalMesh : a->MeshData.pMesh;
            ID3DXMesh* meshB = b->originalMesh != nullptr ? b->originalMesh : b->MeshData.pMesh;
            // Checked before the bytes, as vertex data in different formats cannot be compared in
            // a useful way.
            ASSERT_EQ(meshA->GetFVF(), meshB->GetFVF());
            for (int which = 0; which < 3; ++which)
                EXPECT_EQ(Bytes(meshA, which), Bytes(meshB, which)) << "buffer " << which;
            ASSERT_EQ(a->NumMaterials, b->NumMaterials);
            for (DWORD i = 0; i < a->NumMaterials; ++i) {
                // The material is a struct of floats without gaps, so its bytes can be compared
                // directly.
                EXPECT_EQ(std::memcmp(&a->pMaterials[i].MatD3D, &b->pMaterials[i].MatD3D, sizeof(D3DMATERIAL9)), 0);
                EXPECT_STREQ(a->materialNames[i], b->materialNames[i]);
            }
            ASSERT_EQ(a->pSkinInfo != nullptr, b->pSkinInfo != nullptr);
            // Testing one side for null is enough, since the assertion before it made sure that
            // both have skin info or neither does.
            for (DWORD bone = 0; a->pSkinInfo != nullptr && bone < a->pSkinInfo->GetNumBones(); ++bone) {
                EXPECT_STREQ(a->pSkinInfo->GetBoneName(bone), b->pSkinInfo->GetBoneName(bone));
                EXPECT_TRUE(*a->pSkinInfo->GetBoneOffsetMatrix(bone) == *b->pSkinInfo->GetBoneOffsetMatrix(bone));
                const DWORD count = a->pSkinInfo->GetNumBoneInfluences(bone);
                ASSERT_EQ(count, b->pSkinInfo->GetNumBoneInfluences(bone));
                // GetBoneInfluence fills as many entries as the bone has influences, so both
                // arrays must have exactly that room first.
                std::vector<DWORD> verticesA(count), verticesB(count);
                std::vector<float> weightsA(count), weightsB(count);
                a->pSkinInfo->GetBoneInfluence(bone, verticesA.data(), weightsA.data());
                b->pSkinInfo->GetBoneInfluence(bone, verticesB.data(), weightsB.data());
                EXPECT_EQ(verticesA, verticesB);
                EXPECT_EQ(weightsA, weightsB);
            }
        }
    }
};

TEST_F(D3DObjectTest, BinaryAndCompressedFilesLoadAsTheirTextTwin)
{
    D3DObject* text = Load("bar.x", SampleModelText());
    ASSERT_NE(text, nullptr);
    // The compressed ones are in blocks of 1 KB, each after the first
    // reaching back into those before it.
    for (const char* twin : {"turning_bar_bin.x", "turning_bar_tzip.x", "turning_bar_bzip.x"}) {
        SCOPED_TRACE(twin);
        // Each twin is loaded under its own file name, next to the text model that stays loaded
        // for comparison.
        D3DObject* other = Load(twin, XFixture(twin));
        ASSERT_NE(other, nullptr) << ReadLog();
        XFileTwins::ExpectSameFrames(text->root, other->root);
        XFileTwins::ExpectSameAnimations(text->controller, other->controller);
    }
}

TEST_F(D3DObjectTest, DamagedCompressedFilesAreRefusedWithTheFileNamed)
{
    // The fixture: the header, the inflated size at 16, then blocks of
    // 1024 bytes; the first block's sizes at 20 and 22, its "CK" at 24.
    const std::string good = XFixture("turning_bar_tzip.x");
    // The patches reach no further than byte 34, from 26 plus 8 bytes, so this size keeps them
    // inside the file.
    ASSERT_GT(good.size(), 300u);
    // Works on a copy and replaces as many bytes as it inserts, so a patched file keeps its length
    // and differs in the named field alone.
    auto patched = [&](size_t at, const std::string& bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
    // Numbers are little-endian: 00 00 00 40 is 0x40000000, or 1073741824, and 01 80 is 0x8001, or
    // 32769, one past the limit of a block. A packed size of FF 7F claims 32767 bytes. Strings
    // holding zero bytes pass their length, since a literal alone would end at the first zero.
    // Cutting at 18 leaves two of the four size bytes.
    const struct {
        const char* name;
        std::string bytes;
        const char* logged;
    } kCases[] = {
        {"no_size.x", good.substr(0, 18), "compressed X file: no inflated size"},
        {"huge.x", patched(16, std::string("\x00\x00\x00\x40", 4)), "an inflated size of 1073741824 bytes"},
        {"small.x", patched(16, std::string("\x0F\x00\x00\x00", 4)), "an inflated size of 15 bytes"},
        {"longer.x", patched(16, std::string("\xFF\x0F\x00\x00", 4)), "ends before its inflated size"},
        {"block.x", patched(20, std::string("\x01\x80", 2)), "block 1 holds more than 32768 bytes"},
        {"past.x", patched(16, std::string("\x20\x00\x00\x00", 4)), "block 1 inflates past the stated size"},
        {"packed.x", patched(22, std::string("\xFF\x7F", 2)), "block 1 is longer than the file"},
        {"cut.x", good.substr(0, 330), "block 2 is longer than the file"},
        {"ck.x", patched(24, "CX"), "block 1 does not start with \"CK\""},
        {"deflate.x", patched(26, std::string(8, '\xFF')), "block 1 does not inflate to its stated size"},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(Load(entry.name, entry.bytes), nullptr);
        EXPECT_TRUE(LogHas(entry.name));
        EXPECT_TRUE(LogHas(entry.logged)) << ReadLog();
    }
}

// Two flat triangles side by side in clip space: the left one red and
// untextured, the right one green under the "@" picture.
TEST_F(D3DObjectTest, RenderFilterPicksOrdinaryOrLateMaterials)
{
    // The leading '@' makes the second material a late one, which is what the filter separates.
    WritePicture("@white.png", 2, 2, [](int, int) { return D3DCOLOR{0xFFFFFFFF}; });
    D3DObject* object = Load(
        "pair.x",
        "xof 0303txt 0032\nFrame F {\n Mesh M {\n  6; -0.9;-0.5;0.5;, -0.1;-0.5;0.5;, -0.5;0.5;0.5;, 0.1;-0.5;0.5;,"
        " 0.9;-0.5;0.5;, 0.5;0.5;0.5;;\n  2; 3;0,2,1;, 3;3,5,4;;\n  MeshMaterialList { 2; 2; 0, 1;;\n"
        "   Material { 1;0;0;1;; 1; 0;0;0;; 0;0;0;; }\n"
        "   Material { 0;1;0;1;; 1; 0;0;0;; 0;0;0;; TextureFilename { \"@white.png\"; } }\n  }\n }\n}\n");
    ASSERT_NE(object, nullptr);
    // No animation is started, so nothing else has worked out the frame matrices that Render
    // places the mesh with.
    object->UpdateFrames();
    D3DXMATRIX identity;
    // With view and projection as the identity, the vertex positions are clip coordinates as
    // written, and the test can tell which pixels each triangle covers.
    D3DXMatrixIdentity(&identity);
    Device()->SetTransform(D3DTS_VIEW, &identity);
    Device()->SetTransform(D3DTS_PROJECTION, &identity);
    Device()->SetRenderState(D3DRS_LIGHTING, TRUE);
    Device()->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    // Culling is off, so the winding of the two faces does not decide whether they show.
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    constexpr D3DCOLOR kClear = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;
    // Filter -1 draws both materials, 0 the ordinary one and 1 the late one. The side left out
    // must keep the clear colour.
    const struct {
        int filter;
        D3DCOLOR left, right;
    } kCases[] = {{-1, kRed, kGreen}, {0, kRed, kClear}, {1, kClear, kGreen}};
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.filter);
        // Clears colour and depth for each case; otherwise a triangle from the case before would
        // still be there.
        ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0), D3D_OK);
        ASSERT_EQ(Device()->BeginScene(), D3D_OK);
        EXPECT_EQ(object->Render(entry.filter), S_OK);
        ASSERT_EQ(Device()->EndScene(), D3D_OK);
        const platform::RgbaImage image = CaptureBackBuffer();
        // On a 320 by 240 picture x = 100 is 100 / 160 - 1 = -0.375 in clip space and x = 220 is
        // 0.375, while y = 130 lies just below the middle. Both points are well inside their
        // triangles.
        EXPECT_EQ(PixelAt(image, 100, 130), entry.left);
        EXPECT_EQ(PixelAt(image, 220, 130), entry.right);
    }
}

// The device's resource report ends with the models.
TEST_F(D3DObjectTest, ReportListsMeshesObjectsAndTheFrameTree)
{
    D3DObject* object = Load("bar.x", SampleModelText());
    ASSERT_NE(object, nullptr);
    D3D_LogResources(0x10 | 0x60);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Mesh Count: 1"), std::string::npos);
    EXPECT_NE(log.find("Ptr        Ref   Type       Faces   Vertices   Material   Option       Name"), std::string::npos);
    EXPECT_NE(log.find(std::string(91, '-')), std::string::npos);
    // The text looked for starts after the pointer column, because addresses change from run to
    // run. The option 0x220 is D3DXMESH_MANAGED, the flag that Load passes.
    EXPECT_NE(log.find("     1   Mesh          20         12          2   0x00000220   Bar"), std::string::npos);
    EXPECT_NE(log.find("Frame Count: 1"), std::string::npos);
    EXPECT_NE(log.find("     1   bar.x                               1"), std::string::npos);
    EXPECT_NE(log.find(std::string(17, ' ') + "|-Root"), std::string::npos);
    // Two more spaces than for the root show that Arm is printed one level deeper in the tree.
    EXPECT_NE(log.find(std::string(19, ' ') + "|-Arm"), std::string::npos);
}

// Sound events play "se%03d" from the sound folder; other kinds reach the
// owner's callback with their (kind, value) pair.
class D3DObjectEventTest : public D3DObjectTest {
protected:
    void SetUp() override
    {
        D3DObjectTest::SetUp();
        // The sound device needs a window handle, and it has to exist before a model with sound
        // events is loaded.
        ASSERT_EQ(CreateDirectSound(m_window.Handle(), nullptr), DS_OK);
        std::filesystem::create_directories(m_folders.Program("sound"));
        // 22050 samples at 22050 Hz make one second of sound, long enough to be still playing when
        // the test asks for its status.
        std::ofstream(m_folders.Program("sound/se007.wav"), std::ios::binary)
            << Wave16(1, 22050, std::vector<int16_t>(22050, 1000));
    }
    void TearDown() override
    {
        // The base class releases the objects first, and with them their event sounds. The sound
        // device may go only after that.
        D3DObjectTest::TearDown();
        DeleteDirectSound();
    }

    // The id the next sound gets: how many sounds were made in between.
    static int NextSoundId()
    {
        // The probe takes an id of its own, so two calls with nothing in between differ by 1.
        DSSound* probe = nullptr;
        const WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        g_SoundManager->CreateBuffer(&probe, 0, &format, nullptr, 64);
        const int id = probe->GetId();
        probe->Release();
        return id;
    }

    // One event as the callback saw it. The set name is copied into a string, so the record does
    // not depend on the caller's pointer.
    struct Received {
        std::string set;
        DWORD kind;
        uintptr_t value;
    };
    static void Receive(D3DObject*, const char* set, const void* data, void* user)
    {
        // A call without data carries no event and is not recorded.
        if (data == nullptr)
            return;
        const auto* pair = static_cast<const EventPair*>(data);
        // The user pointer is the vector the test handed over in userData. The event's value
        // travels in a pointer field and is turned back into a number.
        static_cast<std::vector<Received>*>(user)->push_back(
            {set, pair->kind, reinterpret_cast<uintptr_t>(pair->value)});
    }

    // As a member the window exists before SetUp uses its handle, and it outlives
    // DeleteDirectSound in TearDown.
    TestWindow m_window;
};

TEST_F(D3DObjectEventTest, SoundEventsPlayAndOtherEventsReachTheOwner)
{
    D3DObject* object = Load("events.x", SampleModelText() + EventsTemplate() +
                                             EventsBlock("Turn", 0, {{0, 0, 7}, {2400, 5, 42}}));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->eventMap, nullptr);
    const EventBlock& block = object->eventMap->at("Turn");
    ASSERT_EQ(block.events.size(), 2u);
    // The block gave the number 7 for a kind 0 event. After loading, the value field holds the
    // sound made from se007.wav in place of the number.
    auto* sound = static_cast<DSSound*>(block.events[0].pair.value);
    ASSERT_NE(sound, nullptr);
    std::vector<Received> received;
    // The callback and its data are set before the animation starts, since events are reported
    // during the updates.
    object->eventCallback = Receive;
    object->userData = &received;
    ASSERT_EQ(object->SetAnimation(0, 0), S_OK);
    // One update of 0.6 s has to pass both events, the one at tick 0 and the one at tick 2400.
    object->Update(0.6);
    DWORD status = 0;
    sound->GetBuffer()->GetStatus(&status);
    EXPECT_NE(status & DSBSTATUS_PLAYING, 0u);
    // Two events were passed but one arrived: the sound event is played and not handed to the
    // owner as well.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].set, "Turn");
    EXPECT_EQ(received[0].kind, 5u);
    EXPECT_EQ(received[0].value, 42u);
}

// A second block for the same set is not entered, and makes no sounds that
// nobody would free.
TEST_F(D3DObjectEventTest, SecondEventsBlockForASetIsDroppedWithoutSounds)
{
    // The first probe uses up the id `before`, so the sound of the accepted block gets before + 1.
    const int before = NextSoundId();
    D3DObject* object =
        Load("twice.x", SampleModelText() + EventsTemplate() + EventsBlock("Turn", 1, {{0, 0, 7}}) +
                            EventsBlock("Turn", 0, {{0, 0, 7}, {100, 0, 7}}) + EventsBlock("Other", 0, {}));
    ASSERT_NE(object, nullptr);
    // The second probe then gets before + 2. Had the refused block made sounds for its two events,
    // the result would be before + 4.
    EXPECT_EQ(NextSoundId(), before + 2) << "one event sound, then the probe";
    ASSERT_EQ(object->eventMap->size(), 2u);
    // The refused block has playback 0 and two events, so finding playback 1 and one event proves
    // that the first block was kept unchanged.
    EXPECT_EQ(object->eventMap->at("Turn").playback, 1u);
    EXPECT_EQ(object->eventMap->at("Turn").events.size(), 1u);
    // A block without events is still entered, which is why the map holds two sets.
    EXPECT_TRUE(object->eventMap->at("Other").events.empty());
}

} // namespace
