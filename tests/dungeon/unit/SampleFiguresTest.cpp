#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitLabels.h"
#include "dungeon/unit/ViewAngle.h"
#include "engine/gfx/D3DObject.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/gfx/Sprite.h"
#include "gamedata/BtData.h"
#include "render/FieldMap.h"
#include "render/Model.h"
#include "tests/dungeon/unit/UnitFixture.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

namespace fs = std::filesystem;

// The sample's own unit table rows: id, model kind, model name, facing.
struct SampleRow {
    int32_t id;
    int32_t kind;
    std::string model;
    int32_t facing;
};

std::vector<SampleRow> ReadSampleUnitTable()
{
    std::ifstream table(fs::path(TAMARO_SAMPLE_SOURCE) / "tables/btUnit.txt");
    std::vector<SampleRow> rows;
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        if (fields.size() >= 7)
            rows.push_back({std::stoi(fields[0]), std::stoi(fields[2]), fields[4], std::stoi(fields[6])});
    }
    return rows;
}

// The sample's figures and meshes in the program folder, over a headless
// device, with the sample's unit rows.
class SampleFigures : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        const fs::path archives = fs::path(TAMARO_SAMPLE_SOURCE) / "archives";
        fs::copy(archives / "sprite.pak/sprite", m_folders.Program("sprite"), fs::copy_options::recursive);
        fs::copy(archives / "mesh.pak/mesh", m_folders.Program("mesh"), fs::copy_options::recursive);
        m_units = g_BtData.units;
        g_BtData.units.clear();
        m_rows = ReadSampleUnitTable();
        for (const SampleRow& row : m_rows) {
            UNITINFO info = MakeUnitInfo(row.id, row.model.c_str(), row.kind);
            info.facing = row.facing;
            g_BtData.units.push_back(info);
        }
    }

    void TearDown() override
    {
        DeleteAllUnits();
        g_BtData.units = m_units;
        DeleteAllSprites();
        ShutdownGdiplus();
        D3DApplicationFixture::TearDown();
    }

    std::vector<SampleRow> m_rows;

private:
    std::vector<UNITINFO> m_units;
};

// Every digit a sprite of that many drawn sides shows from some angle.
std::set<int> DigitsShown(int32_t facing)
{
    std::set<int> digits;
    for (int angle = 0; angle < 360; angle += 5)
        digits.insert(ChooseDirectionalView(facing, angle).digit);
    return digits;
}

// A unit without its clip stands invisible (a sprite) or frozen (a mesh):
// each figure of the sample has every clip its labels ask for, from every
// side. Items on the floor only ever play their idle label.
TEST_F(SampleFigures, EveryFigureHasTheClipsItsLabelsAskForFromEverySide)
{
    int checked = 0;
    for (const SampleRow& row : m_rows) {
        // The sample's party is the player alone; traps are markers.
        if (row.id == 20 || row.id == 30 || row.kind == 3)
            continue;
        CBattleUnit* unit = CreateBattleUnit(row.id);
        ASSERT_NE(unit, nullptr) << row.id << " " << row.model;
        const UnitLabelEntry* table = FindLabelTable(row.id, row.kind);
        ASSERT_NE(table, nullptr) << row.id;
        std::vector<const UnitLabelEntry*> entries;
        if (unit->IsItem())
            entries.push_back(IdleLabel(table, false));
        else
            for (const UnitLabelEntry* entry = table; entry->label[0] != '\0'; ++entry)
                entries.push_back(entry);
        for (const UnitLabelEntry* entry : entries) {
            if (row.kind == 2) {
                D3DObject* object = unit->mesh->Model()->Object();
                EXPECT_GE(object->FindAnimationSet(entry->clip), 0) << row.model << " " << entry->clip;
                continue;
            }
            for (int digit : DigitsShown(row.facing)) {
                char clip[64];
                std::snprintf(clip, sizeof clip, entry->clip, digit);
                EXPECT_EQ(unit->sprite->SetAnimation(clip, 0, 0.0), 1) << row.model << " " << clip;
            }
        }
        delete unit;
        ++checked;
    }
    EXPECT_EQ(checked, 22) << "player, six enemies and fifteen items";
}

} // namespace
