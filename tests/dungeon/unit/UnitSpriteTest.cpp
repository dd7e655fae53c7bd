#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "dungeon/unit/BattleUnit.h"
#include "engine/gfx/Sprite.h"
#include "gamedata/BtData.h"
#include "render/FieldEnv.h"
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
        m_units = g_BtData.units;
        m_races = g_BtData.races;
        m_cameraYaw = g_FieldEnv.cameraYaw;
        std::filesystem::create_directories(m_folders.Program("sprite"));
        WritePicture("sprite/parts.png", 4, 2, [](int, int) { return D3DCOLOR{0xFFFFFFFF}; });
        SpriteBytes file;
        file.frames.clear();
        for (int16_t frame = 0; frame < 4; ++frame)
            file.frames.push_back({0, frame, 0, 0, 4, 2, 0, 0});
        file.animations.clear();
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
    for (int frame = 0; frame < 6; ++frame)
        unit->Update(0.05);
    EXPECT_STREQ(unit->sprite->m_animationName, "RUN_7") << "seen from the side, quadrant 1";
    EXPECT_TRUE(unit->mirrored);
    const double clipTime = unit->clipTime;
    EXPECT_NEAR(clipTime, 0.25, 1e-9) << "the idle started after the first frame";

    g_FieldEnv.cameraYaw = std::numbers::pi_v<float>; // the camera goes round behind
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
    EXPECT_EQ(unit->playingClip, "ATTACK0_%d");
    EXPECT_NEAR(unit->clipLength, 0.4, 0.02);
    unit->Update(0.1); // a quarter through: k = sin(pi / 4)
    const double k = std::sin(std::numbers::pi / 4);
    EXPECT_NEAR(unit->offset.z, 2.0 * k, 0.05) << "forward, facing north";
    EXPECT_NEAR(unit->offset.y, 1.5 * k, 0.05) << "and up";
    EXPECT_TRUE(unit->attackFlag);
    for (int frame = 0; frame < 4; ++frame)
        unit->Update(0.1);
    EXPECT_EQ(unit->clipLabel, "BASIC") << "the attack ends idle";
    EXPECT_EQ(unit->offset, (D3DXVECTOR3{0, 0, 0}));
}

} // namespace
