/*
 * Checks how models are looked up by name and shared by key. Each test copies a sample mesh into a
 * folder under the program directory, loads it, and releases it until the global object list is
 * empty. A load without a key yields a separate object, while a load with a known key adds a
 * reference to the existing one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/gfx/D3DObject.h"
#include "render/EffectTextures.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

class ModelByNameTest : public D3DApplicationFixture {
protected:
    // The sample's breaking block, placed under the program folder.
    void PlaceModel(const std::string& folder)
    {
        const std::string to = m_folders.Program(folder + "/crush_break.x");
        // copy_file does not create missing folders, so the parent is made first.
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        std::filesystem::copy_file(std::string(std::getenv("TAMARO_FIXTURES")) +
                                       "/../../sample/archives/mesh.pak/mesh/obj/crush_break.x",
                                   to);
    }
};

TEST_F(ModelByNameTest, AModelMissingAmongObjectsIsFoundAmongEnemies)
{
    PlaceModel("mesh/enemy");
    D3DObject* model = nullptr;
    ASSERT_TRUE(LoadModelByName(&model, "crush_break", nullptr, D3DXMESH_MANAGED));
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->root, nullptr);
    // Without a key every load is an object of its own.
    D3DObject* other = nullptr;
    ASSERT_TRUE(LoadModelByName(&other, "crush_break", nullptr, D3DXMESH_MANAGED));
    EXPECT_NE(other, model);
    ReleaseModel(other);
    ReleaseModel(model);
    EXPECT_TRUE(D3DObjects().empty());

    // Starts out non-null, so the check below shows that a failed load writes null.
    D3DObject* missing = model;
    EXPECT_FALSE(LoadModelByName(&missing, "no_such_model", nullptr, D3DXMESH_MANAGED));
    EXPECT_EQ(missing, nullptr);
}

TEST_F(ModelByNameTest, ASecondLoadWithTheKeySharesTheObject)
{
    PlaceModel("mesh/obj");
    D3DObject* first = nullptr;
    ASSERT_TRUE(LoadModelByName(&first, "crush_break", "crush", D3DXMESH_MANAGED));
    EXPECT_STREQ(first->name, "crush");
    D3DObject* second = nullptr;
    // No file has this name, so success means the key was found before any file was needed.
    ASSERT_TRUE(LoadModelByName(&second, "no_such_model", "crush", D3DXMESH_MANAGED));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount, 2);
    ReleaseModel(second);
    EXPECT_EQ(first->refCount, 1);
    // Releasing null is accepted and leaves the count of the real object alone.
    ReleaseModel(nullptr);
    ReleaseModel(first);
    EXPECT_TRUE(D3DObjects().empty());
}

} // namespace
