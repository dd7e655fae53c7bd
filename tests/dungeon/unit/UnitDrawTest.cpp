/*
 * Draws unit shadows and status icons onto a recording device and reads the stored vertices back,
 * so colour, size and texture cell are checked without a screen. Each test sets a unit's public
 * fields by hand, calls its draw or projection method and looks at the result, counting the draws
 * before and after where none may be added. The order in SetUp and TearDown matters, because the
 * two devices take turns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitResources.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/D3DPlane.h"
#include "tests/dungeon/unit/UnitFixture.h"
#include "tests/render/RecordingApplication.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// Units drawn on a recording device: an 800 x 600 screen looking north
// from the south, 50 units from the origin. The shared pictures are loaded
// on a headless device first, which the recording one then stands in for.
class UnitDraw : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        std::filesystem::create_directories(m_folders.Program("bmp/battle"));
        const auto white = [](int, int) { return 0xFFFFFFFFu; };
        WritePicture("bmp/battle/shadow.png", 4, 4, white);
        WritePicture("bmp/battle/bad-status.png", 4, 4, white);
        m_units = g_BtData.units;
        g_BtData.units = {MakeUnitInfo(110), MakeUnitInfo(1010)};
        SetModelLoading(false);
        // This unit brings in the shared pictures, so it has to be created before the recording
        // device takes over. It stays alive for the whole test, while the cases below create and
        // delete their own.
        m_keeper = CreateBattleUnit(1010);
        ASSERT_NE(GetUnitResources().shadow, nullptr);

        m_recording.emplace();
        D3DApplication& application = m_recording->application;
        application.m_viewport = {0, 0, 800, 600, 0.0f, 1.0f};
        D3D_SetPerspective(0.8f, 800.0f / 600.0f, 1.0f, 1000.0f);
        // The distance to the origin is sqrt(30 * 30 + 40 * 40) = 50, the depth expected in
        // ProjectionAndStatusIcon.
        const D3DVECTOR eye{0, 30, -40};
        const D3DVECTOR target{0, 0, 0};
        const D3DVECTOR up{0, 1, 0};
        D3D_SetLookAt(&eye, &target, &up);
    }

    void TearDown() override
    {
        // Goes first, so that the units are deleted after the recording application is gone.
        m_recording.reset();
        DeleteAllUnits();
        SetModelLoading(true);
        g_BtData.units = m_units;
        D3DApplicationFixture::TearDown();
    }

    const std::vector<RecordingDevice::Draw>& Draws() const { return m_recording->device.draws; }

    // The colours of the last draw's four vertices.
    std::vector<D3DCOLOR> LastColors() const
    {
        std::vector<D3DCOLOR> colors;
        const RecordingDevice::Draw& draw = Draws().back();
        for (size_t i = 0; i < 4; ++i) {
            PlaneVertex v;
            // Copied out by stride, as the draw keeps its vertices as raw bytes.
            std::memcpy(&v, draw.vertices.data() + i * draw.stride, sizeof v);
            colors.push_back(v.color);
        }
        return colors;
    }

    std::optional<RecordingApplication> m_recording;
    CBattleUnit* m_keeper = nullptr;

private:
    std::vector<UNITINFO> m_units;
};

TEST_F(UnitDraw, ShadowsFadeWithHeightAndVisibility)
{
    const struct {
        const char* name;
        float lift;        // the unit's offset above its cell
        D3DCOLOR color;
        bool hidden;
        DWORD shade;       // every channel of the shadow; -1: no draw
    } cases[] = {
        {"on the ground", 0.0f, 0xFFFFFFFF, false, 0xFF},
        {"halfway up", 14.5f, 0xFFFFFFFF, false, 0x80}, // with the record's lift of 0.5: 15
        {"above the fade", 25.0f, 0xFFFFFFFF, false, 0x00},
        {"half transparent", 0.0f, 0x80FFFFFF, false, 0x80},
        {"hidden", 0.0f, 0xFFFFFFFF, true, 0x00},
    };
    for (const auto& c : cases) {
        CBattleUnit* unit = CreateBattleUnit(110);
        unit->position = CellPosition(0, 0);
        unit->offset = {0, c.lift, 0};
        unit->color = c.color;
        unit->SetVisible(!c.hidden, true);
        const size_t before = Draws().size();
        unit->DrawShadow();
        // A fully faded shadow is still drawn, with colour 0, so one draw is expected in every
        // case.
        ASSERT_EQ(Draws().size(), before + 1) << c.name;
        // The multiplication repeats the shade in all four channels: 0x80 gives 0x80808080, so
        // alpha and colours fade together.
        for (D3DCOLOR color : LastColors())
            EXPECT_EQ(color, c.shade * 0x01010101u) << c.name;
        delete unit;
    }

    const size_t before = Draws().size();
    m_keeper->DrawShadow();
    EXPECT_EQ(Draws().size(), before) << "objects cast no shadow";
    CBattleUnit* behind = CreateBattleUnit(110);
    // The eye is at z = -40 looking north and down; the depth of this point is (30 * 30 - 40 * 40)
    // / 50 = -14.
    behind->position = {0, 0, -80};
    behind->DrawShadow();
    EXPECT_EQ(Draws().size(), before) << "behind the camera";
}

TEST_F(UnitDraw, ProjectionAndStatusIcon)
{
    CBattleUnit* unit = CreateBattleUnit(110);
    unit->drawnPosition = {0, 0, 0};
    unit->Project();
    EXPECT_NEAR(unit->screenX, 400.0f, 0.01f) << "the look-at point is the centre";
    EXPECT_NEAR(unit->screenY, 300.0f, 0.01f);
    EXPECT_NEAR(unit->screenDepth, 50.0f, 0.01f);
    unit->drawnPosition = {0, 0, -80};
    unit->Project();
    EXPECT_LT(unit->screenDepth, 0.0f);

    unit->drawnPosition = {0, -4.5f, 0};
    const size_t before = Draws().size();
    unit->DrawStatusIcon();
    EXPECT_EQ(Draws().size(), before) << "no icon";
    // Icons count from 1 in the picture: 6 is the sixth cell, column 1 and row 1, so u and v start
    // at 1 / 4.
    unit->iconIndex = 6;
    unit->color = 0x80FFFFFF;
    unit->DrawStatusIcon();
    ASSERT_EQ(Draws().size(), before + 1);
    const RecordingDevice::Draw& draw = Draws().back();
    // Vertices 0 and 3 are opposite corners, so their difference gives the full 48 pixel size and
    // one cell of texture width.
    PlaneVertex first, last;
    std::memcpy(&first, draw.vertices.data(), sizeof first);
    std::memcpy(&last, draw.vertices.data() + 3 * draw.stride, sizeof last);
    EXPECT_FLOAT_EQ(last.x - first.x, 48.0f);
    EXPECT_FLOAT_EQ(last.y - first.y, 48.0f);
    EXPECT_FLOAT_EQ(first.u, 0.25f) << "cell (1, 1) of the 4 x 4 grid";
    EXPECT_FLOAT_EQ(first.v, 0.25f);
    EXPECT_FLOAT_EQ(last.u, 0.5f);
    EXPECT_EQ(first.color, 0x80FFFFFFu);
}

} // namespace
