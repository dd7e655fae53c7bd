/*
 * Runs the dbdump and tablegen programs and the table text parser on the sample's record files.
 * The first test takes each table from binary to text and back and compares bytes; others check
 * exit codes and the wording of parse errors. The last one loads the tables as CBtData and checks
 * that ids in one table have their records in another. SampleFiles supplies the list of files that
 * the round trip and the id check share.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gamedata/BtData.h"
#include "tests/support/DataFolders.h"
#include "tests/support/platform/TempFolder.h"
#include "tools/tabletext/TableText.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = TAMARO_SAMPLE_DIR;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// std::system returns a wait status, not the exit code, so it is unpacked here before the tests
// compare it with 0, 1 or 2.
int RunTool(const std::string& command) { return WEXITSTATUS(std::system(command.c_str())); }

// The sample's record files: every table name with its suffix, and the stage
// whose suffixes name it.
struct SampleFile {
    // The file name without its extension, suffix included; it names the text and data files.
    std::string name;
    // The part before the underscore, which is the name dbdump looks a table up by.
    std::string table;
    // 0 for a file without a suffix, 2 for one with a suffix; passed to dbdump as --stage.
    int stage;
};

// The directory is read in no fixed order, so callers must not depend on the order of the result.
std::vector<SampleFile> SampleFiles()
{
    std::vector<SampleFile> files;
    for (const auto& entry : fs::directory_iterator(kSample + "/data")) {
        const std::string name = entry.path().stem().string();
        // The game tables are the "bt" files; frame metrics, title and
        // staff-roll data sit beside them, and so does the puzzle stages'
        // name table, which the game database does not load.
        if (name.rfind("bt", 0) != 0 || name == "btEdit")
            continue;
        // For a name such as "btRace_x" this gives table "btRace" and stage 2. Without an
        // underscore find returns npos, substr takes the whole name and the stage is 0.
        const size_t underscore = name.find('_');
        files.push_back({name, name.substr(0, underscore), underscore == std::string::npos ? 0 : 2});
    }
    return files;
}

TEST(TableToolsTest, DbdumpTextOfEverySampleTableBuildsTheSameBytes)
{
    TempFolder folder;
    fs::create_directories(folder.File("text"));
    const std::vector<SampleFile> files = SampleFiles();
    // The fixed count keeps the loops below from passing on an empty or shortened list; it changes
    // when the sample gains or loses a table.
    ASSERT_EQ(files.size(), 16u);
    for (const SampleFile& file : files) {
        ASSERT_EQ(RunTool(std::string(TAMARO_DBDUMP) + " " + kSample + " --stage " + std::to_string(file.stage) + " " +
                      file.table + " > " + folder.File("text/" + file.name + ".txt") + " 2>/dev/null"),
                  0)
            << file.name;
    }
    // tablegen works on whole folders: text/NAME.txt becomes data/NAME.dat, so the suffix in the
    // file name is carried through.
    ASSERT_EQ(RunTool(std::string(TAMARO_TABLEGEN) + " " + folder.File("text") + " " + folder.File("data")), 0);
    for (const SampleFile& file : files) {
        EXPECT_EQ(folder.Read("data/" + file.name + ".dat"),
                  ReadFile(kSample + "/data/" + file.name + ".dat"))
            << file.name;
    }
}

TEST(TableToolsTest, DbdumpFindsARecordByItsIdOrFails)
{
    // The three exit codes differ on purpose: 0 for a record found, 1 for a known table without
    // that id, 2 for a name that is no table.
    EXPECT_EQ(RunTool(std::string(TAMARO_DBDUMP) + " " + kSample + " btItem 1010 >/dev/null 2>&1"), 0);
    EXPECT_EQ(RunTool(std::string(TAMARO_DBDUMP) + " " + kSample + " trap 8000 >/dev/null 2>&1"), 1);
    EXPECT_EQ(RunTool(std::string(TAMARO_DBDUMP) + " " + kSample + " nosuchtable >/dev/null 2>&1"), 2);
}

TEST(TableToolsTest, TablegenStopsAtTheFirstBadLine)
{
    // The texts are UTF-8, written as bytes (this file's literals are CP932).
    const TableSchema& stage = *FindTableSchema("btStage");
    const std::string header = HeaderLine(stage) + "\n";
    // A full row of six columns: id 0, a name, three empty columns and map00.
    const std::string good = "0\t\xE6\xA3\xAE" "\t\t\t\tmap00\n";
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // The number before each message is the line in the text, header included: header, good row,
    // bad row gives 3. 4294967296 is 2^32, one more than 32 bits hold. The four kana take 12 bytes
    // in UTF-8 but 8 in CP932, so the reported 8 shows that length is measured after conversion.
    const Case cases[] = {
        {"a wrong header", "id\tname\n" + good, "1: the header is not the columns of btStage"},
        {"a bad number", header + good + "x1\t\xE6\xA3\xAE" "\t\t\t\tmap\n", "3: bad number \"x1\" in column id"},
        {"a number out of range", header + "4294967296\t\t\t\t\t\n", "2: bad number \"4294967296\" in column id"},
        {"too few columns", header + "1\t\xE6\xA3\xAE" "\n", "2: 2 columns, the header has 6"},
        {"a text too long", header + "1\t" + std::string(32, 'a') + "\t\t\t\t\n",
         "2: text of 32 bytes is too long for column name (at most 31)"},
        {"a suffix of four two-byte characters", header + "1\t\t\t\t\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88" "\t\n",
         "2: text of 8 bytes is too long for column unitSuffix (at most 7)"},
        {"a text without CP932", header + "1\t\xF0\x9F\x98\x80\t\t\t\t\n", "2: text with no CP932 form in column name"},
    };
    for (const Case& c : cases) {
        std::string bytes;
        std::string error;
        // Success is expected only of a case with an empty error; every case listed here has one,
        // so each parse must fail.
        EXPECT_EQ(ParseTableText(stage, c.text, &bytes, &error), c.error.empty()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    TempFolder folder;
    // The bad number case goes through the real program too, which puts the file's path before the
    // message. The index must keep pointing at that case, as the expected text below repeats its
    // error.
    folder.Write("in/btStage.txt", cases[1].text);
    EXPECT_EQ(RunTool(std::string(TAMARO_TABLEGEN) + " " + folder.File("in") + " " + folder.File("out") + " 2>" +
                  folder.File("error.txt")),
              1);
    EXPECT_EQ(folder.Read("error.txt"), folder.File("in/btStage.txt") + ":3: bad number \"x1\" in column id\n");
}

// Every object the sample can put on a floor has its presentation record,
// and every skill a race learns or an item uses is built in.
TEST(TableToolsTest, SampleIdsHaveTheirRecords)
{
    // These are the two stages SampleFiles assigns, so both the plain and the suffixed files are
    // covered.
    for (int stage : {0, 2}) {
        DataFolders folders;
        for (const SampleFile& file : SampleFiles())
            folders.root.Write("program/data/" + file.name + ".dat",
                               ReadFile(kSample + "/data/" + file.name + ".dat"));
        CBtData data;
        data.stage = stage;
        ASSERT_TRUE(data.LoadTables(false)) << stage;
        // Ids of races, items, traps and appearance candidates are gathered first and looked up
        // together below; a duplicate only repeats a lookup.
        std::vector<int32_t> ids;
        for (const RACEINFO& race : data.races) {
            ids.push_back(race.id);
            for (const RaceSkillSlot& slot : race.skills) {
                if (slot.level != 0) {
                    EXPECT_NE(data.FindSkillInfo(slot.skill), nullptr) << "race " << race.id << " skill " << slot.skill;
                }
            }
        }
        for (const ITEMINFO& item : data.items) {
            ids.push_back(item.id);
            // An item with skill 0 is not looked up, like a race's slot with level 0 above.
            if (item.skill != 0) {
                EXPECT_NE(data.FindSkillInfo(item.skill), nullptr) << "item " << item.id;
            }
        }
        for (const TRAPINFO& trap : data.traps)
            ids.push_back(trap.id);
        for (const APPEARTYPE& candidate : data.appearTypes)
            ids.push_back(candidate.id);
        for (int32_t id : ids)
            EXPECT_NE(data.FindUnitInfo(id), nullptr) << "stage " << stage << " id " << id;
    }
}

} // namespace
