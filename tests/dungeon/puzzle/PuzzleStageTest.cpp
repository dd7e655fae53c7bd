/*
 * Tests puzzle stages from their text to the files kept for the player: parsing, the lookup of
 * names, loading, listing, the clear mark and installation. SetUp writes a small name table into a
 * program folder; a test then parses a text directly or writes a file into the edit folder and
 * goes through the loading and EDIT functions. Those work on global state, namely the name table,
 * the file list, the current stage and the last error text. Results are read from the stage, the
 * error text, the log, the files and the message boxes caught in g_boxes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dungeon/puzzle/EditNames.h"
#include "dungeon/puzzle/PuzzleStage.h"
#include "platform/os/Files.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Profile.h"
#include "tests/support/DataFolders.h"
#include "tests/support/LogCapture.h"

namespace {

// A file name as it lies on disk (UTF-8); the test's own literals are CP932.
std::string Utf8(const char8_t* name) { return reinterpret_cast<const char*>(name); }

// A table record is 36 bytes: the id in the first 4, then the name. At most 31 bytes of the name
// are copied, so the last byte stays zero and ends even the longest one.
std::string Record(int32_t id, const std::string& name)
{
    std::string record(36, '\0');
    std::memcpy(record.data(), &id, 4);
    std::memcpy(record.data() + 4, name.data(), std::min<size_t>(name.size(), 31));
    return record;
}

// The message boxes shown, as "caption: text" (CP932).
std::vector<std::string> g_boxes;

// Stands in for the real box: it keeps the words and answers IDOK at once, so no test waits for a
// click.
int KeepMessageBox(HWND, const char* text, const char* caption, UINT)
{
    g_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// A program folder with a "btEdit" table and an empty edit folder.
class PuzzleStages : public ::testing::Test {
protected:
    // The boxes, the handler and the name table outlive a single test, so they are brought to a
    // known state here. The table must be written before the first name is looked up.
    void SetUp() override
    {
        g_boxes.clear();
        m_previousHandler = SetMessageBoxHandler(KeepMessageBox);
        ResetEditNames();
        folders.root.Write("program/data/btEdit.dat", Record(1, "プレイヤー") + Record(100, "スライム") +
                                                          Record(1000, "剣") + Record(2, "通路") +
                                                          Record(5000, "おにぎり") + Record(3000, "よろい"));
    }
    // The names go back first, as they were read from a folder that belongs to this test alone.
    void TearDown() override
    {
        ResetEditNames();
        SetMessageBoxHandler(m_previousHandler);
    }

    // The text is written byte for byte, so the caller decides on its line ends and encoding.
    void WriteStage(const std::string& name, const std::string& text) const
    {
        folders.root.Write("data/SorawataWorks/Tamaro/edit/" + name, text);
    }
    std::string ReadStage(const std::string& name) const
    {
        return folders.root.Read("data/SorawataWorks/Tamaro/edit/" + name);
    }
    // The text is cleaned before it is parsed. The fixed file name matters where a stage has no
    // title, as it then takes the name's stem, "stage".
    static bool Parse(const std::string& text, PuzzleStage* stage, std::string* error)
    {
        return ParsePuzzleStage(stage, CleanPuzzleText(text), "stage.txt", error);
    }

    DataFolders folders;

private:
    MessageBoxHandler m_previousHandler = nullptr;
};

// The caption and the text as KeepMessageBox joins them.
const char kUnmarkedBox[] = "警告！: パズルのクリアを記録できませんでした。";
const char kTooLargeToMarkBox[] =
    "警告！: パズルのクリアを記録できませんでした。\nステージのファイルが16MBを超えてしまうためです。";

// One stage with many oddities at once: a comment line, a comment after a value, a short map row,
// an empty line, an unknown name, a key that is no number and a key without units. In the map each
// cell takes two bytes, so "■0001■" is four cells: a wall, number 0, number 1 and a wall.
const char kStage[] = "; a comment line\n"
                      "[text]\n"
                      "title=森の小道 ; after the title\n"
                      "comment=ようこそ\n"
                      "[map]\n"
                      "■■■■\n"
                      "■0001■\n"
                      "■□＃\n"
                      "\n"
                      "[unit]\n"
                      "00=プレイヤー\n"
                      "01=スライム,剣x3 だれ\n"
                      "abc=おにぎり\n"
                      "02=\n"
                      "[status]\n"
                      "hp=80\n"
                      "equip_i=剣\n"
                      "item=おにぎりx2 なし\n";

TEST_F(PuzzleStages, ParsesTheSameStageWhateverItsLineEnds)
{
    std::string lf = kStage;
    std::string crlf;
    // Replacing bytes one by one does not damage the Japanese text, because a line feed cannot be
    // the second byte of a CP932 character.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string noFinal = lf.substr(0, lf.size() - 1);
    for (const std::string& text : {lf, crlf, noFinal}) {
        PuzzleStage stage;
        std::string error;
        ASSERT_TRUE(Parse(text, &stage, &error)) << error;
        EXPECT_EQ(stage.title, "森の小道") << "cut at the comment, then trimmed";
        EXPECT_EQ(stage.comment, "ようこそ");
        EXPECT_EQ(stage.width, 4) << "the longest row: 8 bytes";
        EXPECT_EQ(stage.height, 3);
        // Row by row, as kind and number. Digits give kind 3 like □ but carry their number, other
        // cells have -1. The third row has only three cells, so the last entry is the wall that
        // fills it up.
        const std::vector<std::pair<int, int>> cells = {{1, -1}, {1, -1}, {1, -1}, {1, -1}, {1, -1}, {3, 0},
                                                        {3, 1},  {1, -1}, {1, -1}, {3, -1}, {2, -1}, {1, -1}};
        ASSERT_EQ(stage.cells.size(), cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(stage.cells[i].kind, cells[i].first) << i;
            EXPECT_EQ(stage.cells[i].number, cells[i].second) << i << ": short rows padded with walls";
        }
        // One from key 00, two from 01 and one from abc.
        ASSERT_EQ(stage.units.size(), 4u) << "an unknown name and an empty key are skipped";
        EXPECT_EQ(stage.units[0].id, 1);
        EXPECT_EQ(stage.units[1].key, 1);
        EXPECT_EQ(stage.units[2].id, 1000);
        EXPECT_EQ(stage.units[2].count, 3) << "NAMEx3";
        EXPECT_EQ(stage.units[3].key, 0) << "a key that is no number reads as 0";
        EXPECT_EQ(stage.hp, 80);
        // Not given in the text, so this is the default.
        EXPECT_EQ(stage.stomach, 100);
        EXPECT_EQ(stage.player, 1);
        ASSERT_EQ(stage.items.size(), 2u);
        // Equipment comes before carried items in the list: the sword of equip_i is first and has
        // a flag, the two rice balls follow.
        EXPECT_EQ(stage.items[0].flags, 0x1000);
        EXPECT_EQ(stage.items[1].count, 2);
    }
}

// A name the table lacks is left out with the same log line wherever the
// stage lists it; "なし", the [status] lists' word for none, quietly.
TEST_F(PuzzleStages, NamesTheTableLacksAreLoggedAndLeftOut)
{
    // Ends without a line feed on purpose. The first case goes on in the same line and adds its
    // name to the player's, the others begin with a line feed of their own.
    const std::string stageStart = "[map]\n00\n[unit]\n00=プレイヤー";
    const struct Case {
        const char* where;
        std::string rest;
        size_t items;
    } cases[] = {
        {"[unit]", " だれx2\n", 0},
        {"equip_i", "\n[status]\nequip_i=剣 だれ\n", 1},
        {"equip_n", "\n[status]\nequip_n=だれ,よろい\n", 1},
        {"equip_k", "\n[status]\nequip_k=だれ\n", 0},
        {"item", "\n[status]\nitem=おにぎりx2 だれx3\n", 1},
    };
    // The log holds UTF-8 while this file's literals are CP932, hence the conversion. The count is
    // not part of the line: both だれx2 and だれx3 are logged as だれ.
    const std::string logged = platform::Cp932ToUtf8("warning code. だれ\r\n");
    for (const Case& c : cases) {
        LogCapture log;
        PuzzleStage stage;
        std::string error;
        ASSERT_TRUE(Parse(stageStart + c.rest, &stage, &error)) << c.where << ": " << error;
        EXPECT_EQ(stage.units.size(), 1u) << c.where << ": the player alone";
        EXPECT_EQ(stage.items.size(), c.items) << c.where;
        EXPECT_TRUE(log.Contains(logged)) << c.where << ":\n" << log.Text();
    }

    // A fresh capture, so that the warnings of the cases above are not found by the check at the
    // end.
    LogCapture log;
    // Written out, and the lists left out, which read as "なし".
    for (const char* rest : {"\n[status]\nequip_i=なし\nequip_n=なし\nequip_k=なし\nitem=なし\n", "\n"}) {
        PuzzleStage stage;
        std::string error;
        ASSERT_TRUE(Parse(stageStart + rest, &stage, &error)) << error;
        EXPECT_TRUE(stage.items.empty());
    }
    EXPECT_FALSE(log.Contains("warning")) << log.Text();
}

// The map is examined before the units, so an empty text complains about the map. In the row of
// odd length the pairs □□ are read first and the single byte left over is named. Keys have two
// digits, so 100 and -1 are both refused.
TEST_F(PuzzleStages, BrokenStagesGiveTheirMessage)
{
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "マップ情報がありません。"},
        {"no units", "[map]\n□□\n", "ユニット情報がありません。"},
        {"bad cell", "[map]\n□◎\n[unit]\n00=剣\n", "◎ は無効なコードです。"},
        {"key 100", "[map]\n□□\n[unit]\n100=剣\n", "100 は無効なコードです。"},
        {"row of odd length", "[map]\n□□\n□□a\n[unit]\n00=剣\n", "a は無効なコードです。"},
        {"negative key", "[map]\n□□\n[unit]\n-1=剣\n", "-1 は無効なコードです。"},
    };
    for (const Case& c : cases) {
        PuzzleStage stage;
        std::string error;
        EXPECT_FALSE(Parse(c.text, &stage, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;

        // Loaded, the reason also reaches the log.
        if (c.text.empty())
            continue; // an empty file is one that could not be loaded
        // Each text is tried a second time as a file, to see that the same reason reaches the
        // error text and the log, there in UTF-8.
        LogCapture log;
        WriteStage("broken.txt", c.text);
        EXPECT_FALSE(LoadPuzzleStage("broken.txt", &stage)) << c.name;
        EXPECT_EQ(EDIT_GetErrorString(), c.error) << c.name;
        EXPECT_TRUE(log.Contains(platform::Cp932ToUtf8("LoadPuzzleStage: broken.txt is refused: " + c.error))) << c.name;
    }
}

TEST_F(PuzzleStages, MapSectionsAreReadWhole)
{
    std::string map = "[map]\n";
    for (int row = 0; row < 200; ++row)
        map += "□□□□□□□□□□□□□□□□□□□□□□□□□\n";
    // Each row is 25 cells of two bytes and a line feed, 51 bytes, so the section is 6 + 200 * 51
    // = 10206 bytes long. The assertion keeps it past 10000 if someone shortens the rows.
    ASSERT_GT(map.size(), 10000u);
    PuzzleStage stage;
    std::string error;
    ASSERT_TRUE(Parse(map + "[unit]\n00=剣\n", &stage, &error)) << error;
    EXPECT_EQ(stage.height, 200);
    EXPECT_EQ(stage.width, 25);
}

TEST_F(PuzzleStages, TitleIsCutOnAWholeCharacter)
{
    // 30 bytes: "a" and then double-byte characters, so byte 20 falls inside one.
    const std::string title = "aあいうえおかきくけこさしすせ";
    // One byte for "a" and 14 characters of two bytes.
    ASSERT_EQ(title.size(), 29u);
    PuzzleStage stage;
    std::string error;
    ASSERT_TRUE(Parse("[text]\ntitle=" + title + "\n[map]\n□\n[unit]\n00=剣\n", &stage, &error));
    // "a" and nine characters make 19 bytes. The tenth would fill bytes 20 and 21, so a plain cut
    // after 20 bytes would keep half of it.
    EXPECT_EQ(stage.title, "aあいうえおかきくけ") << "19 bytes, not a lead byte at the end";
    // Parsed into the same stage object, so the title of the first text must not remain.
    ASSERT_TRUE(Parse("[map]\n□\n[unit]\n00=剣\n", &stage, &error));
    EXPECT_EQ(stage.title, "stage") << "the file name without extension";
}

TEST_F(PuzzleStages, LoadReadsTheEditFolderAndRefusesPathNames)
{
    const std::string sample = "[map]\n□\n[unit]\n00=剣\n";
    // The file is created under its UTF-8 name and loaded by its CP932 name, so the load has to
    // convert it. The second byte of ソ in CP932 is 0x5C, the code of the backslash.
    WriteStage(Utf8(u8"ソ.txt"), sample);
    PuzzleStage stage;
    EXPECT_TRUE(LoadPuzzleStage("ソ.txt", &stage)) << "the trail byte of ソ is no separator";
    EXPECT_STREQ(EDIT_GetErrorString(), "");
    // Both kinds of separator are refused, with the same message as a file that is missing.
    for (const char* name : {"..\\a.txt", "../a.txt", "sub/a.txt", "a\\b.txt"}) {
        EXPECT_FALSE(LoadPuzzleStage(name, &stage)) << name;
        EXPECT_STREQ(EDIT_GetErrorString(), "ファイルのロードに失敗しました。");
    }
    EXPECT_TRUE(LoadPuzzleStage("", &stage)) << "an empty name loads the current stage again";
    EXPECT_FALSE(LoadPuzzleStage("missing.txt", &stage));
    EXPECT_STREQ(EDIT_GetErrorString(), "ファイルのロードに失敗しました。");
}

TEST_F(PuzzleStages, ListShowsStagesWithTitlesButNeverTheManual)
{
    // Of the four files two are listed: the manual is left out although its extension is in
    // capitals, and c.dat is no text file. b.txt stays in the list with an empty title, as its
    // value is all comment.
    WriteStage("a.txt", "[text]\ntitle=最初\n[map]\n□\n");
    WriteStage("b.txt", "[text]\ntitle=;hidden\n");
    WriteStage(Utf8(u8"詰めパズルマニュアル.TXT"), "[text]\ntitle=manual\n");
    WriteStage("c.dat", "[text]\ntitle=other\n");
    ASSERT_EQ(EDIT_CreateFileList(), 2);
    std::vector<std::string> names = {EDIT_GetFileName(0), EDIT_GetFileName(1)};
    std::vector<std::string> titles = {EDIT_GetTitle(0), EDIT_GetTitle(1)};
    // The order of the files in a folder is not fixed, so names and titles are swapped together
    // before they are compared.
    if (names[0] != "a.txt") {
        std::swap(names[0], names[1]);
        std::swap(titles[0], titles[1]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"最初", ""}));
    EXPECT_STREQ(EDIT_GetFileName(2), "");
    EXPECT_STREQ(EDIT_GetTitle(-1), "");
}

TEST_F(PuzzleStages, ClearFlagIsWrittenIntoTheStageFileOnly)
{
    const std::string original = "[text]\r\ntitle=x\r\n[map]\r\n□\r\n";
    WriteStage("a.txt", original);
    // The index given to EDIT_IsClear and EDIT_SetClear counts in this list, so it must be made
    // first. It holds one stage, which makes 0 the only valid index.
    ASSERT_EQ(EDIT_CreateFileList(), 1);
    EXPECT_FALSE(EDIT_IsClear(0));
    EDIT_SetClear(1);
    EDIT_SetClear(99);
    EXPECT_EQ(ReadStage("a.txt"), original) << "indices outside the list write nothing";
    EXPECT_FALSE(EDIT_IsClear(5));

    EXPECT_TRUE(g_boxes.empty());

    // The write fails at its rename step, so the stage's own file has not been replaced yet. The
    // fault is taken back at once, or the next write would fail as well.
    platform::SetWriteFaultForTesting(platform::WriteStep::kRename);
    EDIT_SetClear(0);
    platform::SetWriteFaultForTesting(platform::WriteStep::kNone);
    EXPECT_EQ(ReadStage("a.txt"), original) << "a failed write keeps the file";
    EXPECT_EQ(g_boxes, std::vector<std::string>{kUnmarkedBox}) << "and the player is told";

    EDIT_SetClear(0);
    // The mark is added at the end as a section of its own, with the bytes before it unchanged.
    EXPECT_EQ(ReadStage("a.txt"), original + "[condition]\r\nclear=1\r\n");
    EXPECT_TRUE(EDIT_IsClear(0));
    // Still the one box from the failed write.
    EXPECT_EQ(g_boxes.size(), 1u) << "a written mark shows nothing";

    PuzzleStage stage;
    // Written after the list was made, so b.txt is reached only as the current stage, which a
    // successful load sets.
    WriteStage("b.txt", "[map]\n□\n[unit]\n00=剣\n");
    ASSERT_TRUE(LoadPuzzleStage("b.txt", &stage));
    EXPECT_FALSE(EDIT_IsClear(-1)) << "negative means the current stage";
    EDIT_SetClear(-1);
    EXPECT_TRUE(EDIT_IsClear(-1));
}

// A stage past the size the clear mark can be written into is refused, and
// marking it cleared keeps every byte of it; so does a stage that plays but
// that its mark would take past the size. The player is told why, in the
// load's error text and in the mark's box alike.
TEST_F(PuzzleStages, AStageTooLargeToMarkIsRefusedAndKept)
{
    LogCapture log;
    // A valid stage followed by 17 MB of comment, so nothing but its size can be the reason for
    // refusing it.
    const std::string large = "[map]\r\n□\r\n[unit]\r\n00=剣\r\n" + std::string(17u << 20, ';');
    WriteStage("large.txt", large);
    PuzzleStage stage;
    EXPECT_FALSE(LoadPuzzleStage("large.txt", &stage));
    EXPECT_STREQ(EDIT_GetErrorString(), "ステージのファイルが16MBを超えてしまうためです。");
    EXPECT_TRUE(log.Contains("LoadPuzzleStage: large.txt is refused: it is over 16777216 bytes"));

    // The load refuses the file, yet it is listed, so the player can still try to mark it.
    ASSERT_EQ(EDIT_CreateFileList(), 1);
    EDIT_SetClear(0);
    // Compared inside EXPECT_TRUE, since a failing EXPECT_EQ would print both texts of 17 MB.
    EXPECT_TRUE(ReadStage("large.txt") == large) << "the stage keeps its bytes";
    EXPECT_TRUE(log.Contains("EDIT_SetClear: the clear mark of large.txt was not written"));
    EXPECT_EQ(g_boxes, std::vector<std::string>{kTooLargeToMarkBox});

    const std::string start = "[map]\r\n□\r\n[unit]\r\n00=剣\r\n;";
    // The file is kMaxProfileFileSize - 2 bytes long with its line end. The mark takes 22 bytes,
    // 13 for the section and 9 for the key, which would end 20 bytes past the limit.
    const std::string full = start + std::string(kMaxProfileFileSize - 4 - start.size(), ';') + "\r\n";
    WriteStage("large.txt", full);
    EXPECT_TRUE(LoadPuzzleStage("large.txt", &stage)) << "a stage at the limit plays";
    // Drops the box of the first part, so that the comparison below sees only the new one.
    g_boxes.clear();
    EDIT_SetClear(-1);
    EXPECT_TRUE(ReadStage("large.txt") == full) << "but its mark would take it past the limit";
    EXPECT_EQ(g_boxes, std::vector<std::string>{kTooLargeToMarkBox});

    // Now the file is 62 bytes short of the limit, so the 22 bytes of the mark fit and leave 40.
    WriteStage("large.txt", start + std::string(kMaxProfileFileSize - 64 - start.size(), ';') + "\r\n");
    EXPECT_TRUE(LoadPuzzleStage("large.txt", &stage)) << "a stage within the limit plays";
    g_boxes.clear();
    EDIT_SetClear(-1);
    EXPECT_TRUE(EDIT_IsClear(-1)) << "and is marked";
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(PuzzleStages, NameTableOfTheWrongSizeIsRefused)
{
    LogCapture log;
    // 37 bytes, which is no multiple of the record size. The table is refused as a whole: even the
    // complete first record is not found, and 0 stands for no such name.
    folders.root.Write("program/data/btEdit.dat", Record(1, "a") + "x");
    EXPECT_FALSE(LoadEditNames());
    EXPECT_EQ(FindEditName("a"), 0);
    EXPECT_TRUE(log.Contains("DEFDATA size error."));
}

TEST_F(PuzzleStages, InstallCopiesOnceAndReportsAFailedWrite)
{
    LogCapture log;
    folders.root.Write("program/data/sample01.txt", "new");
    EXPECT_FALSE(InstallPuzzleFile("sample02.txt")) << "in neither place";
    EXPECT_FALSE(log.Contains("not found")) << "a missing stage ends the sample list quietly";

    // The fault hits the opening of the target. The result is kept in a variable so that the fault
    // can be lifted before anything is checked.
    platform::SetWriteFaultForTesting(platform::WriteStep::kOpen);
    const bool failed = InstallPuzzleFile("sample01.txt");
    platform::SetWriteFaultForTesting(platform::WriteStep::kNone);
    EXPECT_FALSE(failed) << "a write that failed is no success";
    EXPECT_TRUE(log.Contains("InstallPuzzleFile: sample01.txt was not installed"));

    // Succeeds after the failure above, so the failed attempt left nothing behind that counts as
    // an installed file.
    EXPECT_TRUE(InstallPuzzleFile("sample01.txt"));
    EXPECT_EQ(ReadStage("sample01.txt"), "new");
    // The source changes after the installation. The second call reports success without copying,
    // because a file in the edit folder may already carry the player's clear mark.
    folders.root.Write("program/data/sample01.txt", "newer");
    EXPECT_TRUE(InstallPuzzleFile("sample01.txt"));
    EXPECT_EQ(ReadStage("sample01.txt"), "new") << "the player's copy is kept";
}

} // namespace
