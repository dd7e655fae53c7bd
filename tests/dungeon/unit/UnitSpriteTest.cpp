/*
 * Checks that a battle unit picks the right sprite clip, times it on its own clock and is drawn
 * where it stands. The fixture writes a small picture and sprite file to disk and swaps one
 * creature and one race into the global tables, which TearDown restores. Each test then creates
 * the unit, steps it directly or through the battle field, and reads back its clip, offset or
 * pixels. The file and the table rows have to be in place before CreateBattleUnit, because the
 * unit is expected to hold its sprite as soon as it is created.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "dungeon/field/BattleField.h"
#include "dungeon/unit/BattleUnit.h"
#include "engine/gfx/D3DCamera.h"
#include "engine/gfx/Sprite.h"
#include "gamedata/BtData.h"
#include "render/FieldEnv.h"
#include "render/field/FieldRenderFlags.h"
#include "script/ScriptConstants.h"
#include "tests/engine/gfx/SpriteBytes.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

// A creature drawn as a five-sided sprite: clips RUN_n and ATTACK0_n for the
// digits 1, 3, 5 and 7, four 0.1-s frames each.
class UnitSpriteTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        // The globals are copied before anything overwrites them, since TearDown puts back exactly
        // these copies.
        m_units = g_BtData.units;
        m_races = g_BtData.races;
        m_cameraYaw = g_FieldEnv.cameraYaw;
        std::filesystem::create_directories(m_folders.Program("sprite"));
        // An all-white picture makes the figure easy to tell from the grey the drawing test clears
        // to.
        WritePicture("sprite/parts.png", 4, 2, [](int, int) { return D3DCOLOR{0xFFFFFFFF}; });
        SpriteBytes file;
        file.frames.clear();
        for (int16_t frame = 0; frame < 4; ++frame)
            file.frames.push_back({0, frame, 0, 0, 4, 2, 0, 0});
        file.animations.clear();
        // Two names times four digits give eight clips. All share one script, so a change of digit
        // cannot change the clip's length.
        for (const char* clip : {"RUN_", "ATTACK0_"})
            for (char digit : {'1', '3', '5', '7'})
                file.animations.push_back({std::string(clip) + digit, "s100p0-3"});
        const std::vector<uint8_t> bytes = file.Build();
        std::ofstream(m_folders.Program("sprite/walker.spr"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

        UNITINFO info{};
        info.id = RACE_SPIDER;
        info.kind = 1;
        std::strcpy(info.spriteName, "walker");
        // Five sides is the layout that uses the digits 1, 3, 5 and 7, matching the clips written
        // above.
        info.facing = 5;
        info.scale = 1.0f;
        g_BtData.units = {info};
        RACEINFO race{};
        race.id = RACE_SPIDER;
        race.values[0] = 1;
        g_BtData.races = {race};
        g_FieldEnv.cameraYaw = 0;
    }

    void TearDown() override
    {
        // Units go before sprites because each unit still points at its sprite, and both go before
        // the tables they were built from are replaced.
        DeleteAllUnits();
        DeleteAllSprites();
        g_BtData.units = m_units;
        g_BtData.races = m_races;
        g_FieldEnv.cameraYaw = m_cameraYaw;
        D3DApplicationFixture::TearDown();
    }

    std::vector<UNITINFO> m_units;
    std::vector<RACEINFO> m_races;
    float m_cameraYaw = 0;
};

TEST_F(UnitSpriteTest, ACameraTurnChangesTheDigitNotTheClipTime)
{
    CBattleUnit* unit = CreateBattleUnit(RACE_SPIDER);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->sprite, nullptr);
    unit->SetDir(2); // facing east: 91 degrees shown
    // The first update only starts the clip; the other five advance it, so the clip time is 5 x
    // 0.05 = 0.25 and not 0.30.
    for (int frame = 0; frame < 6; ++frame)
        unit->Update(0.05);
    EXPECT_STREQ(unit->sprite->m_animationName, "RUN_7") << "seen from the side, quadrant 1";
    EXPECT_TRUE(unit->mirrored);
    const double clipTime = unit->clipTime;
    EXPECT_NEAR(clipTime, 0.25, 1e-9) << "the idle started after the first frame";

    // East is 90 degrees, so a camera at 180 sees the unit at 270. That is the opposite side,
    // which has its own unmirrored clip.
    g_FieldEnv.cameraYaw = std::numbers::pi_v<float>; // the camera goes round behind
    // A zero step separates the two effects: the side is chosen again while the clip time must
    // stay as it was.
    unit->Update(0);
    EXPECT_STREQ(unit->sprite->m_animationName, "RUN_3");
    EXPECT_FALSE(unit->mirrored);
    EXPECT_DOUBLE_EQ(unit->clipTime, clipTime);
    EXPECT_NEAR(unit->sprite->m_time, clipTime, 1e-9) << "the new side goes on where the old one was";
}

TEST_F(UnitSpriteTest, AnAttackLungesOverItsClipAndEndsIdle)
{
    CBattleUnit* unit = CreateBattleUnit(RACE_SPIDER);
    ASSERT_NE(unit, nullptr);
    unit->Update(0.05);
    unit->SetActionAnime("ATTACK0", 0, 0, 0);
    unit->Update(0.05); // the clip entry starts the clip
    // The name is kept as a pattern with the digit open, so a change of side can fill in another
    // digit during the attack.
    EXPECT_EQ(unit->playingClip, "ATTACK0_%d");
    EXPECT_NEAR(unit->clipLength, 0.4, 0.02);
    // The clip lasts 4 x 0.1 = 0.4 s, so 0.1 s is a quarter of the half sine. k is about 0.707,
    // giving 1.41 forward and 1.06 up.
    unit->Update(0.1); // a quarter through: k = sin(pi / 4)
    const double k = std::sin(std::numbers::pi / 4);
    EXPECT_NEAR(unit->offset.z, 2.0 * k, 0.05) << "forward, facing north";
    EXPECT_NEAR(unit->offset.y, 1.5 * k, 0.05) << "and up";
    EXPECT_TRUE(unit->attackFlag);
    // Four more steps bring the clip to 0.5 s, past its 0.4 s end, where the lunge must be back at
    // zero.
    for (int frame = 0; frame < 4; ++frame)
        unit->Update(0.1);
    EXPECT_EQ(unit->clipLabel, "BASIC") << "the attack ends idle";
    EXPECT_EQ(unit->offset, (D3DXVECTOR3{0, 0, 0}));
}

// The floor scene draws the figure in the alpha pass only, where its cell
// projects.
TEST_F(UnitSpriteTest, TheFloorSceneStepsAndDrawsTheFigureAtItsCell)
{
    // The scale is changed in the table before the unit is created from that row.
    g_BtData.units[0].scale = 200.0f; // the 4 x 2 picture some 20 pixels wide
    CBattleField field;
    CBattleUnit* unit = CreateBattleUnit(RACE_SPIDER);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->sprite, nullptr);
    unit->MoveTo({5.0f, 0.0f, -5.0f}, 0.0);
    for (int frame = 0; frame < 5; ++frame)
        field.Update(0.05);

    const D3DVECTOR eye{5, 30, -45};
    const D3DVECTOR target{5, 0, -5};
    const D3DVECTOR up{0, 1, 0};
    D3D_SetPerspective(0.8f, 320.0f / 240.0f, 1.0f, 1000.0f);
    D3D_SetLookAt(&eye, &target, &up);
    // The sprite projection is refreshed after the camera is set, so that sprites are drawn with
    // the new view.
    UpdateSpriteProjection();
    constexpr D3DCOLOR kGrey = 0xFF202020;
    for (int pass : {kHookOpaque, kHookSub, kHookAdd, kHookSceneEnd, kHookAlpha}) {
        SCOPED_TRACE(pass);
        // Every pass starts from a cleared picture, so a white pixel can only come from the pass
        // under test.
        ASSERT_EQ(Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0), D3D_OK);
        ASSERT_EQ(Device()->BeginScene(), D3D_OK);
        field.Draw(pass, kPassMain);
        ASSERT_EQ(Device()->EndScene(), D3D_OK);
        const platform::RgbaImage image = CaptureBackBuffer();
        unit->Project();
        ASSERT_GT(unit->screenDepth, 0.0f);
        // The sample sits slightly right of and below the projected point, inside the picture;
        // eight rows higher is already outside it.
        const int x = static_cast<int>(unit->screenX) + 3, y = static_cast<int>(unit->screenY) + 2;
        EXPECT_EQ(PixelAt(image, x, y), pass == kHookAlpha ? 0xFFFFFFFFu : kGrey);
        EXPECT_EQ(PixelAt(image, x, y - 8), kGrey) << "above the figure";
    }
}

} // namespace
