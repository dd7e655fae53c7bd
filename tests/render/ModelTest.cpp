/*
 * Checks loading, sharing, placing, culling and drawing of models, using small text meshes written
 * to a temporary program folder. A build callback runs at load for each material and fills in its
 * blend, layer and routines; the draw routine it installs later notes what was drawn in the
 * context passed to Draw. Tests therefore compare lists of material indices or world positions
 * instead of pixels. Models made through the fixture's Load are remembered and released in
 * TearDown, while the recording device still exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/D3DCamera.h"
#include "render/Model.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/DataFolders.h"

namespace {

// One face per material at the given depth, each its own material.
std::string FacesAtDepths(const std::vector<float>& depths)
{
    std::string vertices, faces, materials;
    // Every face gets three vertices of its own: face 1 uses 3, 4 and 5. A comma goes between
    // entries and not before the first, as the text format requires.
    for (size_t i = 0; i < depths.size(); ++i) {
        const std::string z = std::to_string(depths[i]);
        vertices += (i == 0 ? "" : ",\n") + std::string("0;0;") + z + ";, 1;0;" + z + ";, 0;1;" + z + ";";
        faces += (i == 0 ? "" : ",\n") + std::string("3;") + std::to_string(i * 3) + "," + std::to_string(i * 3 + 1) +
                 "," + std::to_string(i * 3 + 2) + ";";
        materials += " Material { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n";
    }
    std::string list;
    // Face i uses material i, so a material index seen in a draw log names the face and its depth.
    for (size_t i = 0; i < depths.size(); ++i)
        list += (i == 0 ? "" : ",") + std::to_string(i);
    const std::string count = std::to_string(depths.size());
    return "Mesh {\n" + std::to_string(depths.size() * 3) + ";\n" + vertices + ";\n" + count + ";\n" + faces +
           ";\nMeshMaterialList { " + count + "; " + count + "; " + list + ";\n" + materials + "}\n}\n";
}

// Frames Root (with a child) and its sibling Second, each with a mesh.
const std::string kTreeModel = "xof 0303txt 0032\nFrame Root {\n" + FacesAtDepths({10, 30, 20, 20, 5}) +
                               "Frame Child {\n" + FacesAtDepths({12}) + "}\n}\nFrame Second {\n" +
                               FacesAtDepths({15, 16}) + "}\n";

// Passed as the context of both loading and drawing: layers is read while building, drawn is
// filled while drawing.
struct BuildLog {
    int calls = 0;
    std::vector<int32_t> layers;  // by material index of the first mesh; 0 beyond
    std::vector<int> drawn;       // material indices, in draw order
};

void Build(XMeshContainer*, SModelMaterial& entry, void* context)
{
    auto* log = static_cast<BuildLog*>(context);
    ++log->calls;
    // The tests draw with blend code 1, so DrawModels(1, ...) finds these entries and
    // DrawModels(5, ...) finds none.
    entry.blend = 1;
    entry.flags = 1;
    // The index counts from 0 in every mesh, so a layer given for material 1 applies to material 1
    // of each mesh. The cast turns a negative index into a huge one, which also falls back to
    // layer 0.
    entry.layer = static_cast<size_t>(entry.materialIndex) < log->layers.size() ? log->layers[entry.materialIndex] : 0;
    entry.draw = [](CModel&, XMeshContainer*, SModelMaterial& drawn, void* drawContext) {
        static_cast<BuildLog*>(drawContext)->drawn.push_back(drawn.materialIndex);
        return 1;
    };
}

// As Build, with an update routine on every material, as a fading one has.
// As Build, with a material that runs once g_materialStarts: each update
// moves the entry's centre by one.
bool g_materialStarts = false;

void BuildRunning(XMeshContainer* container, SModelMaterial& entry, void* context)
{
    Build(container, entry, context);
    entry.update = [](CModel&, XMeshContainer*, SModelMaterial& running, double, void*) { running.centre.x += 1; };
    // Reads the global at each call, so a test can switch the answer between two updates of a
    // model already built.
    entry.starts = [](XMeshContainer*, const SModelMaterial&) { return g_materialStarts; };
}

// As Build, the draw noting the x of the device's world (the draw context is
// a vector of floats).
void BuildRecordingWorld(XMeshContainer* container, SModelMaterial& entry, void* context)
{
    // Build still needs a BuildLog as context at load time; only the draw routine set below
    // expects a vector, so models built this way must be drawn with one.
    Build(container, entry, context);
    entry.draw = [](CModel&, XMeshContainer*, SModelMaterial&, void* drawContext) {
        D3DMATRIX world;
        g_D3DApplication->m_device->GetTransform(D3DTS_WORLD, &world);
        // Row vectors keep the translation in the fourth row, so _41 is the x of the placement.
        static_cast<std::vector<float>*>(drawContext)->push_back(world._41);
        return 1;
    };
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        m_recording.application.SetTransform(D3DTS_VIEW, &identity);
        // A vertical angle of 90 degrees with aspect 4/3, near plane 1 and far plane 100; at depth
        // 10 half the view is 10 high and 13.33 wide.
        ASSERT_EQ(D3D_SetPerspective(1.5707963f, 4.0f / 3.0f, 1.0f, 100.0f), S_OK);
    }
    void TearDown() override
    {
        for (CModel* model : m_models)
            model->Release();
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = m_folders.Program(name);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CModel* Load(const std::string& path, BuildLog* log, bool copy = false,
                 ModelMaterialCallback callback = Build)
    {
        auto* model = new CModel;
        // Remembered before loading, so TearDown releases the model even when the load fails.
        m_models.push_back(model);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(model->Load(path.c_str(), callback, log, nullptr, copy), S_OK);
        return model;
    }

    // Forgets the model before releasing it, or TearDown would release it a second time.
    void Drop(CModel* model)
    {
        std::erase(m_models, model);
        model->Release();
    }

    DataFolders m_folders;
    RecordingApplication m_recording;
    std::vector<CModel*> m_models;
};

TEST_F(ModelTest, ModelsOfOneFileShareTheObjectAndOutliveEachOther)
{
    BuildLog log;
    const std::string path = Write("tree.x", kTreeModel);
    CModel* first = Load(path, &log);
    CModel* second = Load(path, &log);
    EXPECT_EQ(first->Object(), second->Object());
    EXPECT_EQ(first->Data(), second->Data());
    // The tree has 5 materials in Root, 1 in Child and 2 in Second, 8 in all; building per model
    // would give 16.
    EXPECT_EQ(log.calls, 8) << "one build per material of the object, not per model";
    Drop(first);
    log.drawn.clear();
    EXPECT_EQ(second->Draw(1, kAllLayers, 1, &log), S_OK);
    EXPECT_EQ(log.drawn.size(), 8u);
}

// Copies whose materials change as they run (a fade) share the object until
// a material starts to change for one of them: that copy takes an object and
// materials of its own, and the others keep the shared ones as built.
TEST_F(ModelTest, CopiesWithRunningMaterialsShareTheObjectUntilOneStarts)
{
    BuildLog log;
    const std::string fading = Write("fading.x", kTreeModel);
    CModel* first = Load(fading, &log, true, BuildRunning);
    CModel* copy = Load(fading, &log, true, BuildRunning);
    EXPECT_EQ(log.calls, 8) << "one build per material of the object, not per copy";
    // Reads the first material of the first mesh, whose centre the update routine moves by one.
    const auto centre = [](const CModel* model) { return model->Data()->containers[0]->entries[0].centre.x; };
    const float built = centre(first);
    g_materialStarts = false;
    for (CModel* model : {first, copy})
        model->Update(1.0 / 60.0, 1, nullptr);
    EXPECT_EQ(copy->Object(), first->Object());
    EXPECT_EQ(centre(first), built) << "a shared material runs for no copy";

    g_materialStarts = true;
    // The starting answer is asked for during this update, and the copy splits off within it.
    copy->Update(1.0 / 60.0, 1, nullptr);
    // Reset at once: the later update has to run on the copy's own materials without the answer
    // being true, and other tests share this global.
    g_materialStarts = false;
    ASSERT_NE(copy->Object(), first->Object());
    EXPECT_NE(copy->Data(), first->Data());
    // One step past the built value, so the update that made the split also ran the material.
    EXPECT_EQ(centre(copy), built + 1) << "the copy's own material ran";
    EXPECT_EQ(centre(first), built) << "the shared one stays as built";
    EXPECT_EQ(log.calls, 8) << "the copy's materials are the shared ones copied, not built again";
    copy->Update(1.0 / 60.0, 1, nullptr);
    EXPECT_EQ(centre(copy), built + 2) << "once its own, the material runs at every update";

    Drop(first);
    log.drawn.clear();
    EXPECT_EQ(copy->Draw(1, kAllLayers, 1, &log), S_OK);
    EXPECT_EQ(log.drawn.size(), 8u);
}

// Copies of a still model (no animation, no material that runs) share its
// object, each drawn posed at its own placement and seen by its own bounds.
TEST_F(ModelTest, StillCopiesShareTheObjectAndDrawAtTheirOwnPlacements)
{
    BuildLog log;
    const std::string path = Write("tri.x", "xof 0303txt 0032\n" + FacesAtDepths({0}));
    CModel* left = Load(path, &log, true, BuildRecordingWorld);
    CModel* right = Load(path, &log, true, BuildRecordingWorld);
    EXPECT_EQ(left->Object(), right->Object());
    EXPECT_EQ(log.calls, 1);
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, -2, 0, 10);
    left->SetTransform(place);
    D3DXMatrixTranslation(&place, 2, 0, 10);
    right->SetTransform(place);
    for (CModel* model : {left, right})
        model->Update(1.0 / 60.0, 0, nullptr);
    std::vector<float> drawnAt;
    // Drawing right twice and then left again shows that each draw sets the shared object to its
    // own model's placement and does not rely on the last one used.
    for (CModel* model : {left, right, right, left})
        EXPECT_EQ(model->Draw(1, kAllLayers, 1, &drawnAt), S_OK);
    EXPECT_EQ(drawnAt, (std::vector<float>{-2, 2, 2, -2}));
    // Moved behind the camera, one copy is out of view and the other not.
    D3DXMatrixTranslation(&place, 2, 0, -10);
    // No Update follows, so visibility has to take the new placement straight from SetTransform.
    right->SetTransform(place);
    EXPECT_TRUE(left->IsVisible());
    EXPECT_FALSE(right->IsVisible());
    drawnAt.clear();
    EXPECT_EQ(left->Draw(1, kAllLayers, 1, &drawnAt), S_OK);
    EXPECT_EQ(drawnAt, (std::vector<float>{-2}));
    // The last copy going leaves the other drawing.
    Drop(left);
    D3DXMatrixTranslation(&place, 3, 0, 10);
    // Again without an Update: the draw itself picks up the new place.
    right->SetTransform(place);
    drawnAt.clear();
    EXPECT_EQ(right->Draw(1, kAllLayers, 1, &drawnAt), S_OK);
    EXPECT_EQ(drawnAt, (std::vector<float>{3}));
}

// A model loaded without copy keeps the object's own placement when copies
// of their own placements, loaded before or after it, draw between its draws.
TEST_F(ModelTest, AModelWithoutCopyKeepsItsPlacementAmongCopies)
{
    BuildLog log;
    const std::string path = Write("tri.x", "xof 0303txt 0032\n" + FacesAtDepths({0}));
    CModel* before = Load(path, &log, true, BuildRecordingWorld);
    // Loaded between two copies, so the placement must hold against both an earlier and a later
    // sharer.
    CModel* shared = Load(path, &log, false, BuildRecordingWorld);
    CModel* after = Load(path, &log, true, BuildRecordingWorld);
    ASSERT_EQ(shared->Object(), after->Object());
    const std::pair<CModel*, float> places[] = {{before, -3}, {shared, 1}, {after, 4}};
    for (const auto& [model, x] : places) {
        D3DXMATRIX place;
        D3DXMatrixTranslation(&place, x, 0, 10);
        model->SetTransform(place);
        model->Update(1.0 / 60.0, 0, nullptr);
    }
    std::vector<float> drawnAt;
    // The model without copy is drawn before, between and after the copies, and has to come back
    // to x = 1 each time.
    for (CModel* model : {shared, after, shared, before, shared})
        EXPECT_EQ(model->Draw(1, kAllLayers, 1, &drawnAt), S_OK);
    EXPECT_EQ(drawnAt, (std::vector<float>{1, 4, 1, -3, 1}));
    EXPECT_TRUE(shared->IsVisible());
}

// Both loads leave copy at false, yet an animated file still gives each model its own object and
// frame tree, so setting or advancing one animation cannot pose the other.
TEST_F(ModelTest, AnAnimatedModelGetsItsOwnCopy)
{
    std::filesystem::copy_file(std::string(std::getenv("TAMARO_FIXTURES")) +
                                   "/../../sample/archives/mesh.pak/mesh/turning_bar.x",
                               m_folders.Program("turning_bar.x"));
    BuildLog log;
    CModel* first = Load(m_folders.Program("turning_bar.x"), &log);
    CModel* second = Load(m_folders.Program("turning_bar.x"), &log);
    ASSERT_NE(first->Object(), nullptr);
    EXPECT_NE(first->Object(), second->Object());
    EXPECT_NE(first->Object()->root, second->Object()->root);
    // The model's clock runs at its speed, the animation at the plain step.
    ASSERT_EQ(second->Object()->SetAnimation(0, 0), S_OK);
    second->m_speed = 2.0;
    second->Update(0.1, 0, nullptr);
    EXPECT_NEAR(second->m_time, 0.2, 1e-12);
    EXPECT_NEAR(second->Object()->controller->GetTime(), 0.1, 1e-9);
}

// A unit triangle (sphere centre 0.5, 0.5, 0; radius 0.71) moved about
// before a camera at the origin looking down +z, 90 degrees wide.
TEST_F(ModelTest, VisibleWhenTheSphereMeetsTheViewVolume)
{
    BuildLog log;
    CModel* model = Load(Write("tri.x", "xof 0303txt 0032\n" + FacesAtDepths({0})), &log);
    // The edge cases follow from the sphere. At x = 13.23 its centre is 13.73, 0.4 past the edge
    // at 13.33 but only 0.24 from the slanted side plane, less than the radius 0.71. At z = 100.5
    // the centre is 0.5 beyond the far plane, also within the radius.
    const struct {
        const char* name;
        float x, z;
        bool visible;
    } kCases[] = {
        {"ahead", 0, 10, true},          {"behind the near plane", 0, -5, false},
        {"beyond the far plane", 0, 150, false}, {"over the right edge", 13.23f, 10, true},
        {"right of the screen", 20, 10, false},  {"touching the far plane", 0, 100.5f, true},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.name);
        D3DXMATRIX place;
        D3DXMatrixTranslation(&place, entry.x, 0, entry.z);
        model->SetTransform(place);
        EXPECT_EQ(model->IsVisible(), entry.visible);
    }
}

// These functions take no model and work on the loaded models as a whole, so the expected lists
// hold only while no model from another test is alive.
TEST_F(ModelTest, UnusedBlendCodesHaveNoLayerAndDrawNothing)
{
    BuildLog log;
    log.layers = {0, 1, 0, 0, 3};
    Load(Write("tree.x", kTreeModel), &log);
    // The answer is the highest layer in use, not the number of layers: 0, 1 and 3 are used here
    // and 2 is empty. A blend code without materials answers -1.
    EXPECT_EQ(GetHighestModelLayer(1), 3);
    EXPECT_EQ(GetHighestModelLayer(5), -1);
    EXPECT_EQ(GetHighestModelLayer(40), -1);
    EXPECT_EQ(DrawModels(5, kAllLayers, 0xFFFFFFFF, &log), S_OK);
    EXPECT_TRUE(log.drawn.empty());
    EXPECT_EQ(DrawModels(1, kAllLayers, 0xFFFFFFFF, &log), S_OK);
    // Layer 0 holds Root's 0, 2 and 3, Second's 0 and Child's 0; layer 1 holds material 1 of Root
    // and of Second; layer 3 holds Root's 4.
    EXPECT_EQ(log.drawn, (std::vector<int>{0, 2, 3, 0, 0, 1, 1, 4}))
        << "layer 0 in mesh order (Root, Second, Child), then layers 1 and 3";
}

TEST_F(ModelTest, DrawSortedGoesDeeperFirstLayerByLayerAndKeepsTies)
{
    BuildLog log;
    log.layers = {0, 1, 0, 0, 1};
    CModel* model = Load(Write("depths.x", "xof 0303txt 0032\n" + FacesAtDepths({10, 30, 20, 20, 5})), &log);
    // Materials 0 to 4 lie at depths 10, 30, 20, 20 and 5. Layer 0 holds 0, 2 and 3, so order 1
    // gives 2, 3, 0 with the tie in mesh order, then 1, 4 from layer 1. Order 0 is the exact
    // reverse, layers and ties included.
    const struct {
        int order;
        int32_t layer;
        std::vector<int> drawn;
    } kCases[] = {
        {1, kAllLayers, {2, 3, 0, 1, 4}},
        {0, kAllLayers, {4, 1, 0, 3, 2}},
        {1, 0, {2, 3, 0}},
    };
    for (const auto& entry : kCases) {
        log.drawn.clear();
        EXPECT_EQ(model->DrawSorted(entry.order, 1, entry.layer, 1, &log), S_OK);
        EXPECT_EQ(log.drawn, entry.drawn) << entry.order << " " << entry.layer;
    }
}

struct Visits {
    std::vector<std::string> seen;
    std::string skip, stop;  // names answered with -1 and 0
};

// The walk calls this with a frame alone, then with its mesh, then with each material, so the name
// grows from Root to Root/mesh to Root/mesh/0 and records which kind of visit it was.
int Visit(XFrame* frame, XMeshContainer* container, SModelMaterial* entry, void* context)
{
    auto* visits = static_cast<Visits*>(context);
    std::string name = frame->Name;
    if (container != nullptr)
        name += "/mesh";
    if (entry != nullptr)
        name += "/" + std::to_string(entry->materialIndex);
    visits->seen.push_back(name);
    // The answer steers the walk: 1 goes on, -1 passes over what belongs to the visited item, 0
    // ends everything.
    return name == visits->skip ? -1 : name == visits->stop ? 0 : 1;
}

TEST_F(ModelTest, ForEachMaterialWalksFrameSiblingChildAndHonoursSkipAndStop)
{
    BuildLog log;
    CModel* model = Load(Write("tree.x", kTreeModel), &log);
    // Skipping a frame leaves out its own mesh and materials but not its child: with Root skipped,
    // Child is still visited. Skipping a mesh leaves out its materials, and skipping a material
    // changes nothing, as nothing lies below it. A walk with skips still answers 1; only a stop
    // answers 0.
    const struct {
        const char* skip;
        const char* stop;
        std::vector<std::string> seen;
        int answer;
    } kCases[] = {
        {"", "",
         {"Root", "Root/mesh", "Root/mesh/0", "Root/mesh/1", "Root/mesh/2", "Root/mesh/3", "Root/mesh/4", "Second",
          "Second/mesh", "Second/mesh/0", "Second/mesh/1", "Child", "Child/mesh", "Child/mesh/0"},
         1},
        {"Root", "", {"Root", "Second", "Second/mesh", "Second/mesh/0", "Second/mesh/1", "Child", "Child/mesh",
                      "Child/mesh/0"}, 1},
        {"Second/mesh", "", {"Root", "Root/mesh", "Root/mesh/0", "Root/mesh/1", "Root/mesh/2", "Root/mesh/3",
                             "Root/mesh/4", "Second", "Second/mesh", "Child", "Child/mesh", "Child/mesh/0"}, 1},
        {"Child/mesh/0", "", {"Root", "Root/mesh", "Root/mesh/0", "Root/mesh/1", "Root/mesh/2", "Root/mesh/3",
                              "Root/mesh/4", "Second", "Second/mesh", "Second/mesh/0", "Second/mesh/1", "Child",
                              "Child/mesh", "Child/mesh/0"}, 1},
        {"", "Root/mesh/1", {"Root", "Root/mesh", "Root/mesh/0", "Root/mesh/1"}, 0},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(std::string(entry.skip) + "|" + entry.stop);
        // Made anew for each case, so the list of visits starts empty.
        Visits visits{{}, entry.skip, entry.stop};
        EXPECT_EQ(model->ForEachMaterial(Visit, &visits), entry.answer);
        EXPECT_EQ(visits.seen, entry.seen);
    }
}

} // namespace
