/*
 * Checks the save slots from menu command to file: command numbers are turned into slots, slot
 * files are scanned into an index, and labels, menu items, times and titles are read back from
 * that index. A test that puts files in place without WriteSlot has to call ScanSaveSlots before
 * it looks at them. Loading goes through SaveSlotPath and ReadSaveFile, so some tests compare what
 * the index says with what a load really reads. The last test covers the leftovers of interrupted
 * saves, which are judged by file name and kind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/DataFile.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/Menus.h"
#include "core/SaveFile.h"
#include "core/SaveSlots.h"
#include "core/SaveTemporaries.h"
#include "tests/core/SaveFixture.h"

namespace {

class SaveSlotsTest : public SaveFixture {};

// Compared byte for byte with the labels, so the full-width spaces in it count.
const char kEmpty[] = "----/--/--　--:--　データ無し";

TEST(SaveSlotCommands, MapOnlyTheirOwnRanges)
{
    // A slot is the command less the first of its range: 40301 - 40200 = 101 for loading, 40501 -
    // 40400 = 101 for saving. -1 means the command belongs to the other range or to neither.
    const struct {
        UINT command;
        int load;
        int save;
    } cases[] = {
        {40199, -1, -1}, {40200, 0, -1},  {40299, 99, -1},  {40300, 100, -1}, {40301, 101, -1},
        {40302, -1, -1}, {40400, -1, 0},  {40500, -1, 100}, {40501, -1, 101}, {40502, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlotOfLoadCommand(c.command), c.load) << c.command;
        EXPECT_EQ(SlotOfSaveCommand(c.command), c.save) << c.command;
    }
}

TEST_F(SaveSlotsTest, LabelsShowTimeAndTitleOrEmpty)
{
    WriteSlot(12, "十二番");
    const SaveSlotInfo& info = GetSaveSlot(12);
    ASSERT_TRUE(info.present);
    char expected[128];
    // The time is taken from the index, not the clock, so the test does not depend on when the
    // file was written.
    std::snprintf(expected, sizeof expected, "%04d/%02d/%02d　%02d:%02d　十二番", info.saved.wYear, info.saved.wMonth,
                  info.saved.wDay, info.saved.wHour, info.saved.wMinute);
    EXPECT_EQ(SaveSlotLabel(12), expected);
    EXPECT_EQ(SaveSlotLabel(13), kEmpty);

    // A stored size of 0 is an empty slot.
    SaveData record;
    AppendSaveData(&record, "x", 1);
    std::vector<BYTE> image = BuildSaveImage(record);
    // Only the four bytes of the stored size are cleared; the record still holds its one byte of
    // data, so nothing but the size makes slot 14 empty.
    image[0] = image[1] = image[2] = image[3] = 0;
    ASSERT_TRUE(WriteCompressedDataFile(SaveSlotPath(14).c_str(), image.data(), static_cast<DWORD>(image.size()), -1));
    // Seven bytes that are no save image: the scan has to pass over them and leave the slot
    // absent.
    ASSERT_TRUE(WriteDataFile(SaveSlotPath(15).c_str(), "damaged", 7));
    ScanSaveSlots(nullptr, true);
    EXPECT_FALSE(GetSaveSlot(14).present);
    EXPECT_EQ(SaveSlotLabel(14), kEmpty);
    EXPECT_FALSE(GetSaveSlot(15).present);
}

TEST_F(SaveSlotsTest, AnImageWithAWholeHeaderIsListedEvenWithoutItsDataLength)
{
    // Images cut after the header: the slot names its game, while loading
    // it is still refused (it has no data length).
    struct Case {
        size_t length;
        bool listed;
        bool loads;
    };
    // The header takes 136 bytes and the data length the next four. 135 cuts the header, 136 and
    // 139 leave the length missing or cut, and 140 is the shortest image that loads.
    const Case cases[] = {{135, false, false}, {136, true, false}, {139, true, false}, {140, true, true}};
    int slot = 50;
    for (const Case& c : cases) {
        SaveData record;
        CopySaveText(record.header.title, "cut");
        std::vector<BYTE> image = BuildSaveImage(record);
        image.resize(c.length);
        ASSERT_TRUE(WriteCompressedDataFile(SaveSlotPath(slot).c_str(), image.data(), static_cast<DWORD>(c.length), -1));
        ScanSaveSlots(nullptr, true);
        EXPECT_EQ(GetSaveSlot(slot).present, c.listed) << c.length;
        EXPECT_STREQ(GetSaveSlot(slot).header.title, c.listed ? "cut" : "") << c.length;
        SaveData loaded;
        EXPECT_EQ(ReadSaveFile(SaveSlotPath(slot).c_str(), &loaded), c.loads) << c.length;
        // A slot for each length, so no case can be answered by the file of the one before.
        ++slot;
    }
}

TEST_F(SaveSlotsTest, TheIndexIsReadFromLargeFilesByTheirStart)
{
    // A game far larger than the part of the file read for its header.
    std::string payload(200000, '\0');
    // Varied bytes, because a run of equal ones would shrink to very little under compression and
    // the file would no longer be large.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>((i * 7919) >> 3);
    WriteSlot(20, "large", payload);
    EXPECT_TRUE(GetSaveSlot(20).present);
    EXPECT_STREQ(GetSaveSlot(20).header.title, "large");
}

TEST_F(SaveSlotsTest, TheIndexShowsTheFileThatLoadingTheSlotReads)
{
    // Names spelt in other letter cases: the list and the load must agree on
    // the file, which is the exact spelling, else the first in byte order.
    namespace fs = std::filesystem;
    // Writes a proper save as slot 99, then renames it within its folder to the spelling wanted.
    // Slot 99 is free again afterwards, so the next call can reuse it.
    const auto place = [&](const char* title, const char* name) {
        WriteSlot(99, title);
        fs::rename(SlotFile(99), fs::path(SlotFile(99)).parent_path() / name);
    };
    // Written before the exact spelling and also earlier in byte order, yet it must lose to it.
    // Two such names can only lie side by side where the file system tells letter cases apart.
    place("upper", "SAVE040.DAT");
    place("exact", "save040.dat");
    place("only upper", "SAVE041.DAT");
    // Neither spelling of slot 42 is exact, so byte order decides at the second letter: 'A' (0x41)
    // comes before 'a' (0x61).
    place("first", "SAVE042.dat");
    place("second", "Save042.dat");
    fs::create_directories(SlotFile(43)); // a folder is no save
    ScanSaveSlots(nullptr, true);

    const struct {
        int slot;
        const char* title; // null: empty
    } cases[] = {{40, "exact"}, {41, "only upper"}, {42, "first"}, {43, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetSaveSlot(c.slot).present, c.title != nullptr) << c.slot;
        if (c.title == nullptr)
            continue;
        EXPECT_STREQ(GetSaveSlot(c.slot).header.title, c.title) << c.slot;
        SaveData loaded;
        ASSERT_TRUE(ReadSaveFile(SaveSlotPath(c.slot).c_str(), &loaded)) << c.slot;
        EXPECT_STREQ(loaded.header.title, c.title) << c.slot;
    }
}

TEST_F(SaveSlotsTest, MenuItemsFollowTheIndex)
{
    HMENU menu = CreateMenu();
    for (int slot = 0; slot < kSaveSlotCount; ++slot) {
        AppendMenuA(menu, MF_STRING, kLoadCommandBase + slot, "?");
        AppendMenuA(menu, MF_STRING, kSaveCommandBase + slot, "?");
    }
    WriteSlot(0, "zero");
    WriteSlot(101, "suspend");
    ScanSaveSlots(menu, false);
    char text[128];
    // Load items of empty slots are grey, while save items stay usable there, as 40401 shows.
    // 40501 is the save item of slot 101 and is grey although that slot is filled.
    const struct {
        UINT command;
        bool grey;
        bool empty;
    } cases[] = {
        {40200, false, false}, {40201, true, true},  {40301, false, false},
        {40400, false, false}, {40401, false, true}, {40501, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((GetMenuState(menu, c.command, MF_BYCOMMAND) & MF_GRAYED) != 0, c.grey) << c.command;
        GetMenuStringA(menu, c.command, text, sizeof text, MF_BYCOMMAND);
        EXPECT_EQ(std::string(text) == kEmpty, c.empty) << c.command;
    }
    // A null menu means the one given before.
    WriteSlot(1, "one");
    ScanSaveSlots(nullptr, false);
    // Item 40201 was grey above; it is enabled now only if the scan still knew the menu.
    EXPECT_EQ(GetMenuState(menu, 40201, MF_BYCOMMAND) & MF_GRAYED, 0u);
    DestroyMenu(menu);
}

TEST_F(SaveSlotsTest, TimesAndTitles)
{
    WriteSlot(30, "slot title");
    FILETIME time{};
    // Slot 31 is in range but empty, 102 is one past the last slot; both are refused.
    EXPECT_FALSE(GetSaveSlotTime(&time, 31));
    EXPECT_FALSE(GetSaveSlotTime(&time, 102));
    ASSERT_TRUE(GetSaveSlotTime(&time, 30));
    SYSTEMTIME utc{};
    ASSERT_TRUE(FileTimeToSystemTime(&time, &utc));
    // The file time is in UTC while the index keeps local time, so it is converted before hours
    // and minutes are compared.
    FILETIME local{};
    FileTimeToLocalFileTime(&time, &local);
    SYSTEMTIME shown{};
    FileTimeToSystemTime(&local, &shown);
    EXPECT_EQ(shown.wMinute, GetSaveSlot(30).saved.wMinute);
    EXPECT_EQ(shown.wHour, GetSaveSlot(30).saved.wHour);

    CopySaveText(g_SaveData.header.title, "current");
    const char* slotTitle = nullptr;
    const char* current = nullptr;
    ASSERT_TRUE(GetSaveSlotTitles(kSaveCommandBase + 30, &slotTitle, &current));
    EXPECT_STREQ(slotTitle, "slot title");
    EXPECT_STREQ(current, "current");
    WriteSlot(100, "auto");
    // Refused in turn: an empty slot, slot 100 although it was just written, slot 101, and a load
    // command for a filled slot. The pointers still hold the titles of the successful call, so the
    // null checks prove that a refusal clears them.
    for (UINT command : {kSaveCommandBase + 31, kSaveCommandBase + 100, kSaveCommandBase + 101, kLoadCommandBase + 30}) {
        EXPECT_FALSE(GetSaveSlotTitles(command, &slotTitle, &current)) << command;
        EXPECT_EQ(slotTitle, nullptr);
        EXPECT_EQ(current, nullptr);
    }
}

// A save killed mid-write leaves its temporary beside the slot file; the
// next start deletes it, and only it: the slot files, other names and a
// folder that happens to look like one stay.
TEST_F(SaveSlotsTest, StaleTemporariesOfUnfinishedSavesAreDeleted)
{
    WriteSlot(101, "suspended");
    const std::string save = SlotFile(101);
    // A temporary is a slot file's name, a dot and six more characters. ".tmp" has three,
    // ".Ab3xZ9q" seven, and notes.txt is no slot file, so only the first two names may go.
    for (const std::string& name : {save + ".Ab3xZ9", SlotFile(7) + ".000000", save + ".tmp", save + ".Ab3xZ9q",
                                    folders.Documents("save/notes.txt.Ab3xZ9")})
        std::ofstream(name) << "partial";
    // ".folder" has six letters after the dot, so only its being a folder keeps it.
    std::filesystem::create_directory(SlotFile(102) + ".folder");
    DeleteStaleSaveTemporaries();
    EXPECT_FALSE(std::filesystem::exists(save + ".Ab3xZ9"));
    EXPECT_FALSE(std::filesystem::exists(SlotFile(7) + ".000000"));
    for (const std::string& kept : {save, save + ".tmp", save + ".Ab3xZ9q", folders.Documents("save/notes.txt.Ab3xZ9"),
                                    SlotFile(102) + ".folder"})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
    EXPECT_TRUE(SlotFileExists(101));
}

} // namespace
