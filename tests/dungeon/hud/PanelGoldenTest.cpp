// The status panel and a five-line log drawn headless over a black field,
// from the sample's own panel sheet, against their golden image.
#include <gtest/gtest.h>

#include <filesystem>

#include "dungeon/hud/BattleHud.h"
#include "dungeon/hud/BattleLog.h"
#include "engine/gfx/Gdiplus.h"
#include "gamedata/BtStatus.h"
#include "tests/dungeon/hud/RecordingOverlaySink.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;

// Compares real device output, so the back buffer, the layout and the render states are all fixed
// here; a change to one of them changes the captured image.
class PanelGoldenTest : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        // The 800 x 600 layout at 0.8 on a 640 x 480 back buffer.
        m_parameters.BackBufferWidth = 640;
        m_parameters.BackBufferHeight = 480;
        ASSERT_EQ(g_D3DApplication->Reset(&m_parameters), D3D_OK);
        const fs::path sheet = fs::path(TAMARO_SAMPLE_SOURCE) / "archives/bmp.pak/bmp/battle/B_gui_mg01.png";
        fs::create_directories(m_folders.Program("bmp/battle"));
        fs::copy_file(sheet, m_folders.Program("bmp/battle/B_gui_mg01.png"));
    }
    void TearDown() override
    {
        // Panel and log are held by pointer so that they can be destroyed here, ahead of the
        // fixture and GDI+. As plain members they would outlive TearDown.
        hud.reset();
        log.reset();
        D3DApplicationFixture::TearDown();
        ShutdownGdiplus();
    }

    // The screen-overlay states of the floor's last pass.
    void OverlayStates()
    {
        // Blends by source alpha with depth, lighting, fog and alpha test off, so pieces lie over
        // each other in the order they are drawn.
        IDirect3DDevice9* device = Device();
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // 800 * 0.8 = 640 and 600 * 0.8 = 480, which fills the back buffer set in SetUp.
    LayoutScope layout{0.8, {0, 0, 640, 480}};
    std::unique_ptr<BattleHud> hud = std::make_unique<BattleHud>();
    std::unique_ptr<BattleLog> log = std::make_unique<BattleLog>();
};

TEST_F(PanelGoldenTest, PanelAndFiveLinesOverABlackField)
{
    ASSERT_TRUE(hud->LoadPicture());
    hud->maxValues[kStatHp] = 1200;
    hud->maxValues[kStatSpirit] = 10;
    hud->targets[kStatHp] = 1050;
    hud->targets[kStatSpirit] = 3.5;
    hud->targets[kStatFullness] = 87;
    // Only HP starts away from its target. Spirit and fullness start at theirs, so the update
    // leaves them where they are.
    hud->shown[kStatHp] = 1200;
    hud->shown[kStatSpirit] = 3.5;
    hud->shown[kStatFullness] = 87;
    hud->warning = 1;
    // At 400 a second, 0.375 s covers exactly the 150 points between 1200 and 1050.
    hud->Update(0.375); // HP 1200 -> 1050; the pulse at |sin 0.375|
    ASSERT_TRUE(log->CreateFont());
    for (const char* line : {"楓 は 土蜘蛛 に 12 のダメージを与えた！", "土蜘蛛 の攻撃！", "楓 は 5 のダメージを受けた。",
                             "にとろ を拾った。", "レベルが 3 に上がった！"})
        AddBattleLog(log.get(), "%s", line);
    // Well short of the 5 s a line stays, so all five are drawn in place and at full strength.
    log->Update(0.5);

    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Device()->BeginScene();
    // Set before either Draw, since both draw straight to the device here instead of into a sink.
    OverlayStates();
    hud->Draw();
    log->Draw();
    Device()->EndScene();
    EXPECT_TRUE(MatchesGolden(CaptureBackBuffer(), "dungeon_panel_log"));
}

} // namespace
