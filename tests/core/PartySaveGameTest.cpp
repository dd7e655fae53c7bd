#include <gtest/gtest.h>

#include "gamedata/BtData.h"
#include "gamedata/PartySave.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"
#include "tests/core/SaveFixture.h"

namespace {

// The save code over the real party block: what a slot holds comes back.
class PartySaveGameTest : public SaveFixture {
protected:
    PartySaveGameTest()
    {
        g_BtData = CBtData();
        g_BtData.ResetParty();
        SetPartySaveServices(&m_party);
    }
    ~PartySaveGameTest() override
    {
        SetPartySaveServices(nullptr);
        g_BtData = CBtData();
    }

private:
    PartySave m_party;
};

TEST_F(PartySaveGameTest, ASavedSlotGivesTheMoneyAndTheBagBack)
{
    BtItem apple{};
    apple.id = 5001;
    apple.count = 3;
    g_BtData.money = 1500;
    g_BtData.tools = {apple};
    ASSERT_EQ(PushGameData("party", "top", true, false, true, 0), kSaveDone);

    g_BtData.money = 3;
    g_BtData.tools.clear();
    ASSERT_EQ(LoadGameData(kLoadCommandBase + 100, false), kSaveDone);
    EXPECT_EQ(g_BtData.money, 1500);
    ASSERT_EQ(g_BtData.tools.size(), 1u);
    EXPECT_EQ(g_BtData.tools[0].id, 5001);
    EXPECT_EQ(g_BtData.tools[0].count, 3);
}

// What the system menu's save and the bag's own save write: the menu saves
// the last pushed game, the bag pushes the present one first. Either way
// the slot's label, time and report name the state the slot really holds.
TEST_F(PartySaveGameTest, ASlotHoldsAndNamesTheLastPushedState)
{
    struct Case {
        const char* name;
        bool pushBeforeSaving; // the bag's save; the system menu's saves what was pushed
        int32_t money, floor;  // what loading the slot gives back
    };
    const Case cases[] = {
        {"system menu", false, 1500, 3},
        {"bag", true, 80, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BtItem sword{};
        sword.id = 1000;
        g_BtData.money = 1500;
        g_BtData.floor = 3;
        g_BtData.tools = {sword};
        ASSERT_EQ(PushGameData("point", "top", false, false, false, 0), kSaveDone);
        g_SaveData.taken = {2020, 5, 0, 6, 7, 8, 0, 0}; // an older save point

        g_BtData.money = 80; // bought, sold and went on
        g_BtData.floor = 4;
        g_BtData.tools.clear();
        if (c.pushBeforeSaving)
            ASSERT_EQ(PushGameData("now", "top", false, false, false, 0), kSaveDone);
        const SYSTEMTIME taken = g_SaveData.taken;
        ASSERT_EQ(SaveToSlot(kSaveCommandBase + 3, true, true), kSaveDone);
        ASSERT_FALSE(s_boxes.empty());
        EXPECT_NE(s_boxes.back().find(c.pushBeforeSaving ? "『now』の時点" : "2020/05/06　07:08『point』の時点"),
                  std::string::npos)
            << s_boxes.back();

        ScanSaveSlots(nullptr, true); // the slot's time comes back from its file
        const SaveSlotInfo& slot = GetSaveSlot(3);
        EXPECT_STREQ(slot.header.title, c.pushBeforeSaving ? "now" : "point");
        EXPECT_EQ(slot.saved.wYear, taken.wYear);
        EXPECT_EQ(slot.saved.wMonth, taken.wMonth);
        EXPECT_EQ(slot.saved.wDay, taken.wDay);
        EXPECT_EQ(slot.saved.wHour, taken.wHour);
        EXPECT_EQ(slot.saved.wMinute, taken.wMinute);

        g_BtData.money = 0;
        ASSERT_EQ(LoadGameData(kLoadCommandBase + 3, false), kSaveDone);
        EXPECT_EQ(g_BtData.money, c.money);
        EXPECT_EQ(g_BtData.floor, c.floor);
        EXPECT_EQ(g_BtData.tools.size(), c.pushBeforeSaving ? 0u : 1u);
    }
}

} // namespace
