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

} // namespace
