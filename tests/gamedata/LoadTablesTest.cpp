/*
 * Checks how CBtData::LoadTables fills the tables from a folder of files: the order, the failures
 * and their log lines, the suffixes a stage adds to file names, and what a reload replaces. A test
 * writes or removes files, sets the stage if it matters, loads, and then looks at record counts,
 * single records and the log. The stage has to be set before the load, because it selects the
 * suffixes. Passing false fills what is still empty, while true reads the five stage-dependent
 * files again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/BtData.h"
#include "tests/gamedata/TableFolder.h"
#include "tests/support/LogCapture.h"

namespace {

// Record counts of the tables in the order the loader fills them: the eleven
// files, with the built-in skill effects and skills after "btUnit" and the
// traps at the end.
std::vector<size_t> CountsInLoadOrder(const CBtData& data)
{
    // The test of bad file sizes zeroes this list from the failing table onwards, so the order
    // here must stay the same as the loader's.
    return {data.stages.size(),   data.appearCounts.size(), data.appearTypes.size(), data.weaponRanges.size(),
            data.armorRanges.size(), data.refines.size(),   data.nextExp.size(),     data.enemyExp.size(),
            data.units.size(),    data.skillEffects.size(), data.skills.size(),      data.races.size(),
            data.items.size(),    data.traps.size()};
}

// Where each file's table stands in CountsInLoadOrder.
size_t CountIndexOf(int file) { return file < 9 ? file : file + 2; }

// The plain files give 16 stages and one record in each other table; the two counts of 186 and the
// 23 traps are built in.
std::vector<size_t> LoadedCounts() { return {16, 1, 1, 1, 1, 1, 1, 1, 1, 186, 186, 1, 1, 23}; }

// The search goes on one byte after each hit, so overlapping hits count separately: "aa" is found
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class LoadTablesTest : public testing::Test {
protected:
    TableFolder files;
    LogCapture log;
    CBtData data;
};

TEST_F(LoadTablesTest, AFileOfABadSizeLogsItsLineAndStopsTheLoadThere)
{
    struct Case {
        const char* file;
        size_t recordSize;
        const char* line;
    };
    const Case cases[11] = {
        {"btStage", 76, "STAGEINFO size error."},      {"btApCount", 124, "APPEARCOUNT size error."},
        {"btApType", 136, "APPEARTYPE size error."},   {"btMmWeapon", 8, "WEAPONINFO size error."},
        {"btMmArmor", 8, "ARMORINFO size error."},     {"btRefine", 4, "REFINEINFO size error."},
        {"btNextExp", 4, "EXPINFO size error."},       {"btEnemyExp", 4, "EXPINFO size error."},
        {"btUnit", 144, "UNITINFO size error."},       {"btRace", 176, "RACEINFO size error."},
        {"btItem", 448, "ITEMINFO size error."},
    };
    for (int file = 0; file < 11; ++file) {
        const Case& c = cases[file];
        // A new folder for each round makes the file spoiled in the round before whole again, so
        // just one file is bad at a time.
        const TableFolder folder;
        // One byte more than a record is not a whole number of records, even for the smallest: 5
        // bytes against a size of 4.
        folder.Write(c.file, std::string(c.recordSize + 1, '\x07'));
        LogCapture fresh;
        CBtData tables;
        EXPECT_FALSE(tables.LoadTables(false)) << c.file;
        EXPECT_EQ(fresh.Text(), std::string(c.line) + "\r\n") << c.file;
        EXPECT_EQ(tables.FailedTableFile(), c.file);

        // Tables before the failing one are filled, it and those after are not.
        std::vector<size_t> expected = LoadedCounts();
        // A bad btRace is file 9 but stands at index 11, so the skill effects and skills at 9 and
        // 10 keep their 186 records. A bad btUnit, at index 8, leaves those two empty as well.
        for (size_t i = CountIndexOf(file); i < expected.size(); ++i)
            expected[i] = 0;
        EXPECT_EQ(CountsInLoadOrder(tables), expected) << c.file;
    }
}

TEST_F(LoadTablesTest, AFailedReloadEmptiesTheTablesEmptiedBeforeLoadingAndKeepsTheOthers)
{
    struct Case {
        const char* file;
        size_t (*count)(const CBtData&);
        bool emptied;
    };
    // After a failed reload, units and items still answer with the records of the earlier load,
    // while the three tables marked true have nothing to give.
    const Case cases[] = {
        {"btApCount", [](const CBtData& d) { return d.appearCounts.size(); }, true},
        {"btApType", [](const CBtData& d) { return d.appearTypes.size(); }, true},
        {"btUnit", [](const CBtData& d) { return d.units.size(); }, false},
        {"btRace", [](const CBtData& d) { return d.races.size(); }, true},
        {"btItem", [](const CBtData& d) { return d.items.size(); }, false},
    };
    for (const Case& c : cases) {
        const TableFolder folder;
        CBtData tables;
        ASSERT_TRUE(tables.LoadTables(false));
        // Spoiled only after the first load has filled the tables, so the reload has old records
        // to keep or lose. Three bytes are less than one record of any table.
        folder.Write(c.file, std::string(3, '\0'));
        EXPECT_FALSE(tables.LoadTables(true)) << c.file;
        const size_t count = c.count(tables);
        EXPECT_EQ(count, c.emptied ? 0u : 1u) << c.file;
    }
}

TEST_F(LoadTablesTest, AMissingFileFailsWithNoLineOfItsOwn)
{
    for (const char* file : kTableFiles) {
        const TableFolder folder;
        folder.Remove(file);
        LogCapture fresh;
        CBtData tables;
        EXPECT_FALSE(tables.LoadTables(false)) << file;
        // A second line would mean that the loader had added a size error to a file that is simply
        // not there.
        EXPECT_EQ(Occurrences(fresh.Text(), "\r\n"), 1) << file << ": only the file service's line";
        EXPECT_TRUE(fresh.Contains("File not found.")) << file;
    }
}

TEST_F(LoadTablesTest, SuffixesOfTheCurrentStageNameTheStageDependentFiles)
{
    // Three suffixes serve five files: the first goes to btApCount and btApType, the second to
    // btRace and btItem, the third to btUnit.
    files.Write("btStage", std::vector{StageRecord(0, "", "", ""), StageRecord(1, "_ap", "_ri", "abcdefg")});
    files.Write("btApCount_ap", std::vector{RecordWithId<APPEARCOUNT>(2)});
    files.Write("btApType_ap", std::vector{RecordWithId<APPEARTYPE>(2)});
    files.Write("btUnitabcdefg", std::vector{RecordWithId<UNITINFO>(2)});
    files.Write("btRace_ri", std::vector{RecordWithId<RACEINFO>(2)});
    files.Write("btItem_ri", std::vector{RecordWithId<ITEMINFO>(2)});
    // Stage 1 selects the second record of btStage, which the load itself reads first.
    data.stage = 1;
    ASSERT_TRUE(data.LoadTables(false));
    EXPECT_EQ(data.appearCounts[0].kind, 2);
    EXPECT_EQ(data.appearTypes[0].kind, 2);
    EXPECT_NE(data.FindUnitInfo(2), nullptr) << "a seven-character suffix is appended whole";
    EXPECT_NE(data.FindRaceInfo(2), nullptr);
    EXPECT_NE(data.FindItemInfo(2), nullptr);
}

TEST_F(LoadTablesTest, ASuffixFillingItsFieldEndsAtTheFieldsWidth)
{
    STAGEINFO stage = StageRecord(0, "", "", "");
    // A reader that looked for a NUL would run on into mapName and ask for btUnitABCDEFGHmap.
    std::memcpy(stage.unitSuffix, "ABCDEFGH", 8); // no NUL before the map name
    std::memcpy(stage.mapName, "map", 4);
    files.Write("btStage", std::vector{stage});
    files.Write("btUnitABCDEFGH", std::vector{RecordWithId<UNITINFO>(2)});
    ASSERT_TRUE(data.LoadTables(false));
    EXPECT_NE(data.FindUnitInfo(2), nullptr);
}

TEST_F(LoadTablesTest, AStageOutsideTheStageTableReadsThePlainNames)
{
    // The table has 16 stages, numbered 0 to 15, so 16 is the first number past its end.
    for (int32_t stage : {16, 99, -1}) {
        CBtData tables;
        tables.stage = stage;
        EXPECT_TRUE(tables.LoadTables(false)) << stage;
        EXPECT_EQ(tables.CurrentStageInfo(), nullptr) << stage;
        EXPECT_NE(tables.FindUnitInfo(1), nullptr) << stage;
    }
}

TEST_F(LoadTablesTest, ALoadWithoutReloadReadsNothingOnceEveryTableIsFilled)
{
    ASSERT_TRUE(data.LoadTables(false));
    // With the files gone, any attempt to read one would log a line, so the empty log below shows
    // that nothing was opened.
    files.RemoveAll();
    LogCapture fresh;
    EXPECT_TRUE(data.LoadTables(false));
    EXPECT_EQ(fresh.Text(), "");
    EXPECT_EQ(CountsInLoadOrder(data), LoadedCounts());
}

TEST_F(LoadTablesTest, AReloadReadsExactlyTheFiveSuffixedFilesForTheNewStage)
{
    files.Write("btStage", std::vector{StageRecord(0, "", "", ""), StageRecord(1, "2", "2", "2")});
    ASSERT_TRUE(data.LoadTables(false));
    // Only the five files written next exist during the reload. A request for btStage or any other
    // plain name would fail and be logged.
    files.RemoveAll();
    files.Write("btApCount2", std::vector{RecordWithId<APPEARCOUNT>(2)});
    files.Write("btApType2", std::vector{RecordWithId<APPEARTYPE>(2)});
    files.Write("btUnit2", std::vector{RecordWithId<UNITINFO>(2)});
    files.Write("btRace2", std::vector{RecordWithId<RACEINFO>(2)});
    files.Write("btItem2", std::vector{RecordWithId<ITEMINFO>(2)});
    data.stage = 1;
    LogCapture fresh;
    EXPECT_TRUE(data.LoadTables(true));
    EXPECT_EQ(fresh.Text(), "") << "no other file was asked for";
    EXPECT_EQ(data.appearCounts[0].kind, 2);
    EXPECT_EQ(data.appearTypes[0].kind, 2);
    // The old unit is gone, so the reload replaces the records and does not add to them.
    EXPECT_EQ(data.FindUnitInfo(1), nullptr);
    EXPECT_NE(data.FindUnitInfo(2), nullptr);
    EXPECT_NE(data.FindRaceInfo(2), nullptr);
    EXPECT_NE(data.FindItemInfo(2), nullptr);
    // The stage table keeps its two records although its file no longer exists.
    EXPECT_EQ(data.stages.size(), 2u);
}

TEST_F(LoadTablesTest, AnIdentifiedKindStaysIdentifiedAcrossAReload)
{
    auto item = [](int32_t id, uint32_t flags) {
        ITEMINFO record = RecordWithId<ITEMINFO>(id);
        record.flags = flags;
        return record;
    };
    files.Write("btItem", std::vector{item(1000, 0x801), item(1001, 0x800)});
    ASSERT_TRUE(data.LoadTables(false));
    data.items[0].flags &= ~kItemUnidentified; // the player identified kind 1000

    // The new file marks kind 1000 as unidentified again with 0x802. The reload has to take the
    // 0x002 but leave out 0x800, since the player already knows the kind. The 0x001 of the old
    // file must not linger.
    files.Write("btItem", std::vector{item(1000, 0x802), item(1001, 0x800), item(1002, 0x800)});
    ASSERT_TRUE(data.LoadTables(true));
    EXPECT_EQ(data.FindItemInfo(1000)->flags, 0x002u) << "other bits come from the file";
    EXPECT_EQ(data.FindItemInfo(1001)->flags, 0x800u);
    EXPECT_EQ(data.FindItemInfo(1002)->flags, 0x800u) << "a new kind takes the file's flags";
}

TEST_F(LoadTablesTest, ThePuzzleStageReplacesTheCardSkillsUntilAnotherStageReloads)
{
    // Looks the skill up afresh on each call, because the reload between the two uses can replace
    // the records. The id must exist, as the result is used without a check.
    auto fixedAndMultiplier = [this](int32_t id) {
        const SKILLINFO* skill = data.FindSkillInfo(id);
        return std::pair<double, double>(skill->param.values[6], skill->param.values[13]);
    };
    data.stage = 11;
    ASSERT_TRUE(data.LoadTables(false));
    EXPECT_EQ(fixedAndMultiplier(7061), (std::pair<double, double>(50, 1)));
    EXPECT_EQ(data.FindSkillInfo(7061)->attrs[0].code, 0);
    // The puzzle versions take the place of the usual records, so the total does not grow.
    EXPECT_EQ(data.skills.size(), 186u);

    data.stage = 1;
    // Skills come from no file, so the reload itself has to bring back the usual values: 160 and 2
    // in place of 50 and 1, and attribute code 3 in place of 0.
    ASSERT_TRUE(data.LoadTables(true));
    EXPECT_EQ(fixedAndMultiplier(7061), (std::pair<double, double>(160, 2)));
    EXPECT_EQ(data.FindSkillInfo(7061)->attrs[0].code, 3);
}

TEST_F(LoadTablesTest, OfTwoRecordsWithOneIdTheFirstIsFound)
{
    UNITINFO first = RecordWithId<UNITINFO>(5);
    UNITINFO second = RecordWithId<UNITINFO>(5);
    // The kinds 1 and 2 are the only way to see which of the two records with id 5 was returned.
    first.kind = 1;
    second.kind = 2;
    files.Write("btUnit", std::vector{RecordWithId<UNITINFO>(4), first, second});
    ASSERT_TRUE(data.LoadTables(false));
    EXPECT_EQ(data.FindUnitInfo(5)->kind, 1);
    EXPECT_EQ(data.FindUnitInfo(6), nullptr);
}

} // namespace
