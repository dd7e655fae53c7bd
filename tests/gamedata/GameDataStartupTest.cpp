/*
 * Checks three things at start-up: which puzzle files are asked for, that start-up carries on
 * after a table fails to load, and how item names are looked up. The functions under test work on
 * the global g_BtData, so the fixture resets it before and after each test, while its members
 * supply the table files and the captured log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gamedata/BtData.h"
#include "gamedata/GameDataInit.h"
#include "gamedata/ItemName.h"
#include "gamedata/RecordText.h"
#include "tests/gamedata/FakeDungeon.h"
#include "tests/gamedata/TableFolder.h"
#include "tests/support/LogCapture.h"

namespace {

class GameDataStartupTest : public testing::Test {
protected:
    GameDataStartupTest() { g_BtData = CBtData(); }
    ~GameDataStartupTest() override { g_BtData = CBtData(); }

    TableFolder files;
    LogCapture log;
};

TEST_F(GameDataStartupTest, SampleStagesAreInstalledUpToTheFirstMissingOneThenTheManual)
{
    const std::string manual = "詰めパズルマニュアル.txt";
    FakeDungeon dungeon({"sample01.txt", "sample02.txt", "sample04.txt", manual});
    // sample04.txt is held but sample03.txt is not, so 03 is asked for, ends the series, and 04 is
    // not reached.
    InstallSampleStages();
    EXPECT_EQ(dungeon.asked, (std::vector<std::string>{"sample01.txt", "sample02.txt", "sample03.txt", manual}));
}

TEST_F(GameDataStartupTest, AFailedLoadIsLoggedWithItsFileAndStartUpGoesOn)
{
    files.Remove("btRace");
    FakeDungeon dungeon;
    InitGameData();
    EXPECT_TRUE(log.Contains("btRace did not load"));
    // btUnit is read before btRace, so its one record is already in place when the load stops.
    EXPECT_EQ(g_BtData.units.size(), 1u) << "what loaded before the failure stays";
    EXPECT_FALSE(dungeon.asked.empty()) << "the sample stages are still installed";
}

TEST_F(GameDataStartupTest, ItemNamesComeFromTheUnitRecordsAndAnUnknownIdGivesEmptyText)
{
    UNITINFO full = RecordWithId<UNITINFO>(1001);
    std::memset(full.name, 'A', sizeof full.name); // no NUL: the name ends at the field's width
    UNITINFO sword = RecordWithId<UNITINFO>(1000);
    SetFieldText(sword.name, "刀");
    files.Write("btUnit", std::vector{sword, full});
    ASSERT_TRUE(g_BtData.LoadTables(false));

    EXPECT_STREQ(BTL_GetItemName(1000), "刀");
    EXPECT_EQ(std::string(BTL_GetItemName(1001)), std::string(40, 'A'));
    EXPECT_STREQ(BTL_GetItemName(4242), "");
    EXPECT_TRUE(log.Contains("BTL_GetItemName: no object has the id 4242."));
}

} // namespace
