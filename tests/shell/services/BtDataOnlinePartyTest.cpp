/*
 * Checks that the online party services read and change the global g_BtData rather than a copy of
 * their own. One test fills the run state and reads it back as a stage position. The other sends
 * tools from the bag to the lost tools, through a filter, and on to the gifts, so its steps depend
 * on their order.
 */
#include <gtest/gtest.h>

#include "gamedata/BtData.h"
#include "script/ScriptConstants.h"
#include "shell/services/OnlinePartyServices.h"

namespace {

BtItem Item(int32_t id, uint32_t flags)
{
    BtItem item{};
    item.id = id;
    item.flags = flags;
    return item;
}

class BtDataOnlinePartyTest : public testing::Test {
protected:
    // g_BtData outlives a test, so the party is reset on both sides of it.
    void SetUp() override { g_BtData.ResetParty(); }
    void TearDown() override { g_BtData.ResetParty(); }
};

TEST_F(BtDataOnlinePartyTest, TheStagePositionComesFromTheRunState)
{
    g_BtData.stage = STAGE_MAZE;
    g_BtData.floor = 9;
    g_BtData.startFloor = 4;
    g_BtData.stageParams[1] = 2;
    g_BtData.playerNum = 3;
    const StagePosition position = GetOnlinePartyServices().GetStagePosition();
    EXPECT_EQ(position.stage, STAGE_MAZE);
    EXPECT_EQ(position.floor, 9);
    EXPECT_EQ(position.firstFloor, 4);
    EXPECT_EQ(position.stageValue, 2);
    EXPECT_EQ(position.player, 3);
}

// The filter sees the flag word's bytes lowest first; what it changes is
// kept, what it refuses is dropped, and collecting hands the rest over as
// gifts.
TEST_F(BtDataOnlinePartyTest, LostToolsAreCopiedFilteredByTheirFlagBytesAndDelivered)
{
    OnlinePartyServices& party = GetOnlinePartyServices();
    // Byte 1 holds 0x20, 0x10 and 0x04 in turn. The filter refuses 0x10, so tool 2 goes; its mask
    // 0x24 clears the other two to zero.
    g_BtData.tools = {Item(1, 0x00002000), Item(2, 0x20001000), Item(3, 0x00000400)};
    party.CopyBagToLostTools();
    ASSERT_EQ(g_BtData.lostTools.size(), 3u);
    EXPECT_EQ(g_BtData.tools.size(), 3u) << "the bag stays as it was";

    party.FilterLostTools([](uint8_t* flags) {
        if ((flags[1] & 0x10) != 0)
            return false;
        flags[1] &= static_cast<uint8_t>(~0x24);
        flags[3] &= static_cast<uint8_t>(~0x20);
        return true;
    });
    ASSERT_EQ(g_BtData.lostTools.size(), 2u);
    EXPECT_EQ(g_BtData.lostTools[0].id, 1);
    EXPECT_EQ(g_BtData.lostTools[0].flags, 0u);
    EXPECT_EQ(g_BtData.lostTools[1].id, 3);
    EXPECT_EQ(g_BtData.lostTools[1].flags, 0u);

    // A gift already waiting tells replacing from adding: two gifts afterwards, not three.
    g_BtData.gifts = {Item(7, 0)};
    EXPECT_TRUE(party.HasRecoveredTools());
    party.MoveLostToolsToRecovered();
    EXPECT_TRUE(g_BtData.lostTools.empty());
    ASSERT_EQ(g_BtData.gifts.size(), 2u) << "the gifts are replaced, not added to";
    EXPECT_EQ(g_BtData.gifts[0].id, 1);
    EXPECT_TRUE(party.HasRecoveredTools());
}

} // namespace
