/*
 * Checks the party's script functions by running Lua chunks against the global g_BtData. Each test
 * starts from a fresh record with sixteen stages, of which only number 6 is named, and teardown
 * resets that record and MazeEmptyHand, since both live outside the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "gamedata/BtData.h"
#include "gamedata/RecordText.h"
#include "script/VariableStore.h"
#include "tests/bindings/BindingsFixture.h"

namespace {

class PartyFunctionsTest : public BindingsFixture {
protected:
    void SetUp() override
    {
        BindingsFixture::SetUp();
        g_BtData = CBtData();
        g_BtData.stages.resize(16);
        SetFieldText(g_BtData.stages[6].name, "迷宮");
        g_BtData.ResetParty();
    }
    void TearDown() override
    {
        g_BtData = CBtData();
        SetVar("MazeEmptyHand", 0);
        BindingsFixture::TearDown();
    }
};

TEST_F(PartyFunctionsTest, ScriptsKeepTheRunStateInItsBounds)
{
    struct Case {
        const char* chunk;
        double expected;
    };
    // The chunks run in order on one state. 3 - 5 stops at 0, and 99999999 + 2100000000 exceeds a
    // 32-bit int yet must still end at the cap.
    const Case cases[] = {
        {"BTL_SetMoney(3) BTL_AddMoney(-5) return BTL_GetMoney()", 0},
        {"BTL_SetMoney(99999999) BTL_AddMoney(2100000000) return BTL_GetMoney()", 99999999},
        {"BTL_SetMoney(1e12) return BTL_GetMoney()", 99999999},
        {"BTL_SetMaxTool(10) return BTL_GetMaxTool()", 13},
        {"BTL_SetFloor(4) return BTL_GetFloor()", 4},
        {"BTL_AddItem(9999, 1) return BTL_GetToolCount()", 0},
        {"return BTL_GetPlayerRace()", 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.chunk).value, c.expected) << c.chunk;
}

TEST_F(PartyFunctionsTest, TheStageNameMarksTheReverseMaze)
{
    EXPECT_EQ(Eval("BTL_SetStage(STAGE_MAZE) BTL_SetFloor(3) SetVar('MazeEmptyHand', 1) return BTL_GetStageName()").text,
              "迷宮ウラ 3層目");
    // Stage 99 is beyond the sixteen, so its name is empty; floor 3 remains from the call above.
    EXPECT_EQ(Eval("BTL_SetStage(99) return BTL_GetStageName()").text, " 3層目");
    EXPECT_EQ(Eval("return BTL_GetEquipName(0, ITEMTYPE_WEAPON)").text, "なし");
}

} // namespace
