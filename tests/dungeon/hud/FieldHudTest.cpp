// The floor scene's panel and log: made by the scene, advanced with it.
#include <gtest/gtest.h>

#include <filesystem>

#include "dungeon/field/BattleField.h"
#include "dungeon/hud/BattleHud.h"
#include "dungeon/hud/BattleLog.h"
#include "engine/gfx/Gdiplus.h"
#include "gamedata/BtStatus.h"
#include "render/FieldEnv.h"
#include "tests/support/D3DApplicationFixture.h"

namespace {

namespace fs = std::filesystem;

// Holds a scene whose panel and log need both a device and GDI+, so these are started before it is
// constructed. The field environment is a global and is put back to its defaults on both sides of
// a test.
class FieldHudTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        g_FieldEnv = SFieldEnv();
        m_field = new CBattleField;
    }
    void TearDown() override
    {
        // The scene is deleted while the device and GDI+ are still up. If SetUp stopped early the
        // pointer is still null, which delete accepts.
        delete m_field;
        g_FieldEnv = SFieldEnv();
        D3DApplicationFixture::TearDown();
        ShutdownGdiplus();
    }

    CBattleField* m_field = nullptr;
};

TEST_F(FieldHudTest, PanelAndLogAreMadeReplacedAndAdvancedWithTheScene)
{
    // A missing sheet makes the call fail but still leaves a panel without a picture. The second
    // call, after the copy, must give one with it.
    EXPECT_FALSE(m_field->CreateHud()) << "no panel sheet yet";
    ASSERT_NE(m_field->hud, nullptr);
    EXPECT_EQ(m_field->hud->picture, nullptr);

    const fs::path sheet = fs::path(TAMARO_SAMPLE_SOURCE) / "archives/bmp.pak/bmp/battle/B_gui_mg01.png";
    fs::create_directories(m_folders.Program("bmp/battle"));
    fs::copy_file(sheet, m_folders.Program("bmp/battle/B_gui_mg01.png"));
    EXPECT_TRUE(m_field->CreateHud());
    ASSERT_NE(m_field->hud->picture, nullptr);
    EXPECT_TRUE(m_field->CreateLog());
    ASSERT_NE(m_field->log->font, nullptr);

    m_field->hud->targets[kStatHp] = 100;
    AddBattleLog(m_field->log, "arrived");
    for (int i = 0; i < 7; ++i)
        AddBattleLog(m_field->log, "line %d", i);
    m_field->Update(0.125);
    // 400 * 0.125 = 50, half of the way to the target of 100.
    EXPECT_EQ(m_field->hud->shown[kStatHp], 50) << "400 a second";
    // Eight lines were added and five fit, so the first shown is index 3.
    EXPECT_EQ(m_field->log->first, 3u) << "five lines shown";
    EXPECT_EQ(m_field->log->timers.back(), 5.0 - 0.125);
}

} // namespace
