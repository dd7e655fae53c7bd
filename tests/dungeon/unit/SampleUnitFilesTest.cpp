// The built sample's map-object tables against the files the game asks for
// each record: a record added without one of its files fails here rather
// than in a player's log.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dungeon/unit/BattleUnit.h"
#include "dungeon/unit/UnitRecords.h"
#include "engine/files/AssetKinds.h"
#include "engine/files/DataPath.h"
#include "engine/files/PakSet.h"
#include "engine/gfx/Gdiplus.h"
#include "engine/gfx/Sprite.h"
#include "gamedata/BtData.h"
#include "platform/os/UserFolders.h"
#include "platform/win32/Sync.h"
#include "tests/support/D3DApplicationFixture.h"
#include "tests/support/ProgramFailures.h"

namespace {

// The built sample as the program folder, its archives mounted as at
// start-up, over a headless device; the game's tables as they were after.
class SampleUnitFiles : public D3DApplicationFixture {
protected:
    void SetUp() override
    {
        D3DApplicationFixture::SetUp();
        ASSERT_TRUE(InitGdiplus());
        platform::SetProgramFolder(TAMARO_SAMPLE_DIR);
        MountPacks(MakeDataPath(kAssetProgramFile, "*.pak"), 0);
        while (!ArePacksMounted())
            Sleep(1);
    }

    void TearDown() override
    {
        DeleteAllUnits();
        DeleteAllSprites();
        g_BtData = m_saved;
        ShutdownGdiplus();
        D3DApplicationFixture::TearDown();
    }

private:
    const CBtData m_saved = g_BtData;
};

// Every record of each stage's unit table: a figure (sprite with its
// pictures, or mesh) loads as a unit of it, and an item, which the bag,
// storehouse and shop rows show, has its row picture. Anything else a load
// asks for and misses is a failure line in the log.
TEST_F(SampleUnitFiles, EveryRecordHasItsFigureAndItsRowPicture)
{
    ASSERT_TRUE(g_BtData.LoadTables(true)) << g_BtData.FailedTableFile();
    const auto stageCount = static_cast<int32_t>(g_BtData.stages.size());
    ASSERT_GT(stageCount, 0);
    std::set<std::string> tables; // by the stages' unit-table suffixes
    int checked = 0;
    for (int32_t stage = 0; stage < stageCount; ++stage) {
        const char (&suffix)[sizeof STAGEINFO::unitSuffix] = g_BtData.stages[static_cast<size_t>(stage)].unitSuffix;
        if (!tables.insert(std::string(suffix, strnlen(suffix, sizeof suffix))).second)
            continue;
        g_BtData.stage = stage;
        ASSERT_TRUE(g_BtData.LoadTables(true)) << "stage " << stage << ": " << g_BtData.FailedTableFile();
        const std::vector<UNITINFO> units = g_BtData.units;
        for (const UNITINFO& info : units) {
            if (UnitModelKind(info) != kModelMarker) {
                CBattleUnit* unit = CreateBattleUnit(info.id);
                EXPECT_NE(unit, nullptr) << "stage " << stage << ": the figure of " << info.id;
                delete unit;
            }
            if (IsItemId(info.id)) {
                const std::string picture = UnitRowPicture(info);
                FindRecord found;
                int fromArchive = 0;
                EXPECT_TRUE(!picture.empty() &&
                            FindDataFile(MakeDataPath(kAssetPicture, picture.c_str()), &found, &fromArchive))
                    << "stage " << stage << ": the row picture of " << info.id << " (" << picture << ")";
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(ShowsNoFailure(ReadLog(), "the log"));
}

} // namespace
