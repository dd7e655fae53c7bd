// The command menu with the floor's info window and the status window,
// drawn headless at the layout scale 0.8 with the sample's frame pictures,
// against their golden image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dungeon/menu/FieldMenus.h"
#include "dungeon/menu/MenuManager.h"
#include "dungeon/menu/MenuWindows.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/files/DataPath.h"
#include "engine/gui/GuiFrame.h"
#include "engine/gui/GuiWindow.h"
#include "gamedata/BtData.h"
#include "gamedata/RecordText.h"
#include "script/VariableStore.h"
#include "tests/dungeon/hud/RecordingOverlaySink.h"
#include "tests/gamedata/TableFolder.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/platform/GoldenImage.h"

namespace {

namespace fs = std::filesystem;

// Joins the device fixture with the GUI bench, because the menu is built by the GUI code but
// captured from a real back buffer. The party, stage and item are written by hand, so the text in
// the image depends on no data tables.
class CommandMenuGoldenTest : public D3DApplicationFixture, protected GuiTestBench {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        BeginGuiTest();
        ASSERT_TRUE(InitGdiplus());
        m_parameters.BackBufferWidth = 640;
        m_parameters.BackBufferHeight = 480;
        ASSERT_EQ(g_D3DApplication->Reset(&m_parameters), D3D_OK);
        // The GUI host is given the same size as the back buffer, which is also the rectangle of
        // the 0.8 layout.
        m_host.screenWidth = 640;
        m_host.screenHeight = 480;
        const std::string pictures = std::string(std::getenv("TAMARO_FIXTURES")) + "/gui/";
        fs::create_directories(m_folders.Program("bmp"));
        for (const char* name : {"frame0.png", "frame1.png", "frame2.png", "frame3.png", "frame4.png"})
            fs::copy_file(pictures + name, m_folders.Program("bmp/") + name);
        // Comes after the copies, since the five numbered pictures must be in the program folder
        // when the frame is loaded.
        LoadGuiFrameImages(MakeDataPath(kAssetPicture, "frame.png"));
        SetParty();
    }

    void TearDown() override
    {
        // Menus are closed while the GUI bench still runs, and the frame pictures are released
        // before the device fixture goes. The party and the difficulty are globals, so they are
        // reset for the next test.
        CloseAllMenus();
        EndGuiTest();
        ReleaseGuiFrameImages();
        g_BtData = CBtData();
        SetVar("Difficulty", 0);
        D3DApplicationFixture::TearDown();
        ShutdownGdiplus();
    }

    // かえで at level 3 with a sword worn, on the third floor of "迷宮".
    static void SetParty()
    {
        // Tables come first, then ResetParty, then the values of this run: stage, floor, party
        // size, bag and level. Recalculation is last because the worn sword and the level must be
        // in place by then.
        g_BtData = CBtData();
        RACEINFO race = RecordWithId<RACEINFO>(10);
        // The second seven values repeat the first seven.
        const double values[14] = {0, 100, 60, 5, 12, 9, 4, 0, 100, 60, 5, 12, 9, 4};
        for (int i = 0; i < 14; ++i)
            race.param.values[i] = values[i];
        g_BtData.races = {race};
        UNITINFO kaede = RecordWithId<UNITINFO>(10);
        SetFieldText(kaede.name, "かえで");
        UNITINFO sword = RecordWithId<UNITINFO>(1030);
        SetFieldText(sword.name, "刀");
        g_BtData.units = {kaede, sword};
        ITEMINFO swordKind = RecordWithId<ITEMINFO>(1030);
        swordKind.type = 1;
        swordKind.flags = 0x8 | 0x10 | 0x10000000;
        swordKind.maxCount = 1;
        swordKind.param.values[4] = 5;
        for (int i : {9, 11, 12, 13})
            swordKind.param.values[i] = 1;
        g_BtData.items = {swordKind};
        // Row n needs n * 10, so level 3 has 30 in its row.
        for (int32_t level = 0; level < 100; ++level)
            g_BtData.nextExp.push_back({level * 10});
        for (int32_t stage = 0; stage < 8; ++stage)
            g_BtData.stages.push_back(StageRecord(stage, "", "", ""));
        // Eight blank stages are made so that index 6, the one used below, exists; only that one
        // gets a name.
        SetFieldText(g_BtData.stages[6].name, "迷宮");
        g_BtData.ResetParty();
        g_BtData.stage = 6;
        g_BtData.floor = 3;
        g_BtData.playerNum = 2;
        BtItem worn{};
        // A failure here leaves only SetParty, with the bag still empty; SetUp itself is not cut
        // short by it.
        ASSERT_TRUE(worn.InitItem(1030, kItemEquipped10, 0, 1));
        g_BtData.tools = {worn};
        g_BtData.SetPlayerLevel(3);
        g_BtData.RecalcPlayerStatus(10);
        SetVar("Difficulty", 0);
    }

    LayoutScope layout{0.8, {0, 0, 640, 480}};
};

TEST_F(CommandMenuGoldenTest, CommandMenuBesideTheFloorAndStatusWindows)
{
    OpenCommandMenu();
    ASSERT_NE(g_MenuInfoWindow, nullptr);
    ASSERT_NE(g_MenuStatusWindow, nullptr);
    GuiWindow* list = g_MenuManagers.back()->GetListWindow();
    ASSERT_EQ(GetFocusedGuiWindow(), list);
    // Moves the cursor off the first row, so the image also fixes how a row further down looks
    // when selected.
    list->SetCursor(2);

    IDirect3DDevice9* device = Device();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Clears depth as well as colour, so nothing from before can show in the capture or hide part
    // of the menu.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    DrawGui();
    ASSERT_EQ(device->EndScene(), D3D_OK);
    EXPECT_TRUE(MatchesGolden(CaptureBackBuffer(), "dungeon_command_menu"));
}

} // namespace
