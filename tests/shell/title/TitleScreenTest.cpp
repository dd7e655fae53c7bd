/*
 * Follows the title from hit test to script launch. Press and ReleaseLeft turn points into a
 * chosen item and set the script's Result variable; the next UpdateTitle acts on the choice,
 * running the item's label, starting a replay or leaving the title. Other tests cover the item
 * groups, the gallery functions and the loading of item and track files. The script services only
 * record, so most checks count calls, and those counts add up over a test.
 */
#include "shell/title/TitleScreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/files/LittleEndian.h"
#include "platform/win32/Keyboard.h"
#include "core/GameMode.h"
#include "core/TitleFlags.h"
#include "shell/title/TitleHook.h"
#include "shell/title/TitleMode.h"
#include "shell/title/TitleReplay.h"
#include "shell/title/TitleScriptFunctions.h"
#include "tests/shell/title/TitleFixture.h"
#include "tests/support/DataFolders.h"
#include "tests/support/LogCapture.h"

namespace {

using TitleScreenTest = TitleFixture;

// The point (60, 60) lies on both items. The plain test gives the later one, but that has no
// results, so the clickable and right-button tests look through it to item 0.
TEST_F(TitleScreenTest, TheLastAddedItemWinsTheHitTest)
{
    AddItem({0, 0, 100, 100}, 1, 5);
    AddItem({50, 50, 150, 150}, -1, -1);
    EXPECT_EQ(g_Title->HitTest({60, 60}), 1);
    EXPECT_EQ(g_Title->HitTestClickable({60, 60}), 0);
    EXPECT_EQ(g_Title->HitTestRight({60, 60}), 0);
    EXPECT_EQ(g_Title->HitTest({100, 10}), -1) << "right edge is outside";
    EXPECT_EQ(g_Title->HitTest({150, 149}), -1);
}

TEST_F(TitleScreenTest, AClickNeedsPressAndReleaseOnTheSameItem)
{
    AddItem({0, 0, 100, 100}, 7);
    AddItem({200, 0, 300, 100}, 8);
    g_Title->Press({10, 10});
    EXPECT_EQ(g_Title->pressedItem, 0);
    // Released on the other item: no result is set, the press is forgotten, and the hover moves to
    // where the pointer now is.
    EXPECT_FALSE(g_Title->ReleaseLeft({210, 10}));
    EXPECT_EQ(Count("SetVar(Result"), 0);
    EXPECT_EQ(g_Title->pressedItem, -1);
    EXPECT_EQ(g_Title->hoverItem, 1);

    g_Title->Press({10, 10});
    EXPECT_FALSE(g_Title->ReleaseLeft({500, 500}));
    EXPECT_EQ(g_Title->pressedItem, -1) << "released outside: the press is cleared";
    EXPECT_EQ(g_Title->hoverItem, -1);

    g_Title->Press({210, 10});
    EXPECT_TRUE(g_Title->ReleaseLeft({220, 20}));
    EXPECT_EQ(g_Title->chosenItem, 1);
    EXPECT_EQ(g_Title->clickedItem, 1);
    EXPECT_EQ(calls.back(), "SetVar(Result,8)");
}

TEST_F(TitleScreenTest, HoverFollowsThePressedItemAndResetsTheClock)
{
    AddItem({0, 0, 100, 100});
    g_Title->UpdateHover({10, 10});
    EXPECT_EQ(g_Title->hoverItem, 0);
    // Set by hand to a value that a reset would visibly change.
    g_Title->hoverTime = 2.0;
    g_Title->UpdateHover({20, 20});
    EXPECT_EQ(g_Title->hoverTime, 2.0) << "same item: the clock runs on";
    g_Title->Press({10, 10});
    g_Title->UpdateHover({500, 10});
    EXPECT_EQ(g_Title->hoverItem, -1);
    EXPECT_EQ(g_Title->hoverTime, 0.0);
}

// BeginAddTitleItem marks where a new group starts, and EndAddTitleItem drops what came before it.
TEST_F(TitleScreenTest, GroupsReplaceEachOther)
{
    AddItem({0, 0, 10, 10});
    AddItem({0, 0, 10, 10});
    EndAddTitleItem();
    EXPECT_EQ(g_Title->items.size(), 2u) << "right after InitTitle every item stays";

    BeginAddTitleItem();
    AddItem({0, 0, 10, 10});
    EndAddTitleItem();
    ASSERT_EQ(g_Title->items.size(), 1u);
    // AddItem numbers by the count of items present, so id 2 shows that the two old ones were
    // still there while the group was being filled.
    EXPECT_EQ(g_Title->items[0]->id, 2);

    BeginAddTitleItem();
    EndAddTitleItem();
    EXPECT_EQ(g_Title->items.size(), 1u) << "a group of none keeps the old items";
}

// Results 1001 and 1002 give kinds 33 and 34, an ordinary result gives 0. The item without a
// result gets no hot spot, so spot 1 is item 2, the one at x = 40, and the link from spot 0 leads
// there.
TEST_F(TitleScreenTest, HotSpotsAreTheClickableItemsWithPageKeys)
{
    AddItem({0, 0, 10, 10}, 1001);
    AddItem({20, 0, 30, 10}, -1);
    AddItem({40, 0, 50, 10}, 1002);
    AddItem({60, 0, 70, 10}, 3);
    EndAddTitleItem();
    ASSERT_EQ(g_Title->cursor.hotSpots.size(), 3u);
    EXPECT_EQ(g_Title->cursor.hotSpots[0].kind, 33);
    EXPECT_EQ(g_Title->cursor.hotSpots[1].kind, 34);
    EXPECT_EQ(g_Title->cursor.hotSpots[2].kind, 0);
    EXPECT_EQ(g_Title->cursor.GetHotSpotLink(0, 2), 1);
}

// _ExecTitle remembers the mode it came from, here the MODE_ADV of SetUp. The update after
// ExitTitle still passes its half second to the effects, then the title is gone and that mode is
// back.
TEST_F(TitleScreenTest, LeavingCapturesAndGoesBackToTheSavedMode)
{
    _ExecTitle();
    EXPECT_EQ(g_GameMode, MODE_TITLE);
    EXPECT_EQ(calls.back(), "SetVar(Result,0)");
    ExitTitle();
    UpdateTitle(0.5);
    EXPECT_EQ(g_Title, nullptr);
    EXPECT_EQ(g_GameMode, MODE_ADV);
    EXPECT_EQ(Count("CaptureLayer"), 1);
    EXPECT_EQ(Count("UpdateAllEffects(0.500000)"), 1);
}

TEST_F(TitleScreenTest, AChosenItemRunsItsScriptOnce)
{
    AddItem({0, 0, 100, 100}, 4, -1, "start");
    AddItem({200, 0, 300, 100}, 5);
    _ExecTitle();
    g_Title->Press({10, 10});
    ASSERT_TRUE(g_Title->ReleaseLeft({10, 10}));
    UpdateTitle(0.0);
    EXPECT_EQ(Count("RunMenuScriptAtLabel("), 1);
    EXPECT_EQ(Count("script\\title.scb,start,1)"), 1);
    EXPECT_EQ(g_Title->launchedItem, 0);
    // Clearing the choice is what keeps the next frame from running the script again; launchedItem
    // still tells which item it was.
    EXPECT_EQ(g_Title->chosenItem, -1);
    EXPECT_EQ(Count("CaptureLayer"), 1);
    UpdateTitle(0.0);
    EXPECT_EQ(Count("RunMenuScriptAtLabel("), 1);

    g_Title->Press({210, 10});
    ASSERT_TRUE(g_Title->ReleaseLeft({210, 10}));
    UpdateTitle(0.0);
    EXPECT_EQ(Count("RunMenuScriptAtLabel("), 1) << "an item without a label leaves the choice to the script";
}

// Notes each event in the string passed along with the hook. Returning 0 stops the launch, 1 lets
// the other events proceed.
int32_t VetoLaunch(TitleHookRecord*, int32_t event, intptr_t, double, void* seen)
{
    static_cast<std::string*>(seen)->append(std::to_string(event) + " ");
    return event == kTitleHookLaunch ? 0 : 1;
}

TEST_F(TitleScreenTest, HooksSeeEventsAndCanVetoALaunch)
{
    AddItem({0, 0, 100, 100}, 4, -1, "start");
    _ExecTitle();
    std::string seen;
    PushTitleHook(VetoLaunch, &seen);
    g_Title->Press({10, 10});
    g_Title->ReleaseLeft({10, 10});
    UpdateTitle(0.0);
    EXPECT_EQ(Count("RunMenuScriptAtLabel("), 0);
    EXPECT_EQ(g_Title->chosenItem, -1);
    EXPECT_EQ(seen, "1 2 5 ");
    // Released here and not left to TearDown: the release sends a last event, 0, to the hook, and
    // by then the string it writes to would no longer exist.
    ReleaseTitle();
    EXPECT_EQ(g_TitleHook, nullptr);
    EXPECT_EQ(seen, "1 2 5 0 ");
}

// With one file there is nothing to choose, so _MeMenu opens no window and sets pending directly;
// the next update launches it.
TEST_F(TitleScreenTest, ASingleFileReplayRunsMecallNextFrame)
{
    g_TitleFlags.names = {"ev01", "ev02+ev03"};
    g_TitleFlags.seenBits = {1, 0};
    _ExecTitle();
    _MeMenu(0, "one", "", "", "", "", "", "", "");
    EXPECT_EQ(GetMeCallState().pending, 0);
    UpdateTitle(0.0);
    // One from _ExecTitle and one from the replay, whose file index is 0 as well.
    EXPECT_EQ(Count("SetVar(Result,0)"), 2);
    EXPECT_EQ(Count("script\\title.scb,_mecall,1)"), 1);
    EXPECT_EQ(GetMeCallState().pending, -1);

    EXPECT_TRUE(CheckFlag("ev01"));
    ReleaseTitle();
    EXPECT_FALSE(CheckFlag("ev01")) << "the title's functions answer only while it exists";
    SetSave99Flag(0, 0);
    EXPECT_EQ(GetSave99Flag(0), 1);
    InitTitle();
    _MeCall(0, "play");
    EXPECT_EQ(Count("script\\ev01.scb,play,1)"), 1);
    _MeCall(1, "play");
    // The two launches are _mecall and the first play; the entry chosen by _MeMenu has just one
    // file.
    EXPECT_EQ(Count("RunMenuScriptAtLabel("), 2) << "no second file";

    // No such entry: the list holds only two.
    _MeMenu(9, "", "", "", "", "", "", "", "");
    g_TitleFlags.names.push_back("1+2+3+4+5+6+7+8+9");
    // Eight bits, as many as the menu has captions; the ninth file is one too many.
    g_TitleFlags.seenBits.push_back(0xFF);
    _MeMenu(2, "", "", "", "", "", "", "", "");
    EXPECT_EQ(GetMeCallState().pending, -1);
    EXPECT_EQ(GetMeCallState().window.Get(), nullptr) << "nine files open nothing";
}

// The label is the first file name of the entry, and the entry's other names play no part. Index 3
// is past the end of the list and starts nothing.
TEST_F(TitleScreenTest, TheViewerScriptRunsAtTheEntrysLabel)
{
    g_TitleFlags.names = {"cg05+cg06"};
    _CallVisual(0, "", "", "");
    EXPECT_EQ(Count("script\\title_cg.scb,cg05,1)"), 1);
    _CallVisual(3, "", "", "");
    EXPECT_EQ(Count("RunMenuScriptAtLabel("), 1);
}

// At most one plain integer conversion may stand in a pattern, with "%%" as a literal percent
// sign. Other conversions would read arguments that are not passed, and a width of 300 would not
// fit the 260 characters of the buffer.
TEST_F(TitleScreenTest, FileNamePatternsTakeOneInteger)
{
    struct Case {
        const char* pattern;
        bool accepted;
        std::string result;
    };
    const Case cases[] = {
        {"tiItem%02d", true, "tiItem07"},
        {"plain", true, "plain"},
        {"100%%_%d", true, "100%_7"},
        {"%s", false, ""},
        {"%d_%d", false, ""},
        {"%n", false, ""},
        {"%ld", false, ""},
        {"%", false, ""},
        {"%0300d", false, ""},
    };
    LogCapture log;
    for (const Case& c : cases) {
        char out[260] = "";
        EXPECT_EQ(FormatTitleFileName(c.pattern, 7, out, sizeof out), c.accepted) << c.pattern;
        if (c.accepted)
            EXPECT_EQ(std::string(out), c.result);
    }
    _AddTitleItem("%s", 1, "");
    EXPECT_TRUE(log.Contains("Title: AddItem error."));
}

// Builds one raw record by byte offset, with integers in little-endian order and everything else
// zero, which also ends the names. Each replace puts in as many bytes as it takes out, so the
// record keeps its size.
std::string ItemRecord(int32_t id, int32_t click, const char* label, int32_t pageFilter)
{
    std::string record(kTitleItemRecordSize, '\0');
    StoreLE32(&record[0], static_cast<uint32_t>(id));
    const int32_t ints[][2] = {{108, 2}, {112, 1}, {116, 10}, {120, 1}, {124, 50}, {128, 20}, {132, 60},
                               {140, 10}, {144, 10}, {236, click}, {240, -1}, {244, -1}, {248, pageFilter}};
    for (const auto& [offset, value] : ints)
        StoreLE32(&record[offset], static_cast<uint32_t>(value));
    record.replace(172, 1, "*");
    record.replace(204, std::string(label).size(), label);
    return record;
}

// The id ties the track to the item record with the same id. The duration is stored through its
// bit pattern, in the byte order of the file.
std::string Track(int32_t id, float duration)
{
    std::string track(kTitleTrackRecordSize, '\0');
    StoreLE32(&track[0], static_cast<uint32_t>(id));
    uint32_t bits;
    std::memcpy(&bits, &duration, 4);
    StoreLE32(&track[12], bits);
    return track;
}

TEST_F(TitleScreenTest, ItemFilesLoadByPageWithTheirTracks)
{
    DataFolders folders;
    LogCapture log;
    // Each record makes two cells. The first shows on every page, the second on page 2 only, so
    // page 2 has four items and page 1 has two.
    folders.root.Write("program/data/tiMain.dat", ItemRecord(3, 10, "go", 0) + ItemRecord(4, 20, "", 2));
    // Two tracks belong to record 3; the one with id 9 matches no record.
    folders.root.Write("program/data/tiMainT.dat", Track(3, 1.0f) + Track(9, 1.0f) + Track(3, 2.0f));
    folders.root.Write("program/data/tiEmpty.dat", "");
    g_TitleFlags.pageCount = {3};
    g_TitleFlags.currentPage = {2};
    SetTitleMode(0);

    BeginAddTitleItem();
    _AddTitleItem("tiMain", -1, "tiMainT");
    EndAddTitleItem();
    ASSERT_EQ(g_Title->items.size(), 4u);
    EXPECT_EQ(g_Title->items[0]->tracks.size(), 2u);
    // Second cell of the first record: result 10 + 1, left edge 10 + 60.
    EXPECT_EQ(g_Title->items[1]->clickResult, 11);
    EXPECT_EQ(g_Title->items[1]->rect.left, 70);
    EXPECT_EQ(g_Title->items[2]->tracks.size(), 0u);
    EXPECT_EQ(g_Title->items[0]->script, "title");

    SetTitlePage(1);
    InitTitle();
    _AddTitleItem("tiMain", -1, "");
    EXPECT_EQ(g_Title->items.size(), 2u) << "the page-2 record is hidden on page 1";
    EXPECT_FALSE(log.Contains("Title: AddItem error."));

    // An empty track file fails the whole call, so the items of tiMain are not added either.
    _AddTitleItem("tiMain", -1, "tiEmpty");
    _AddTitleItem("tiNone", -1, "");
    EXPECT_EQ(g_Title->items.size(), 2u);
    EXPECT_TRUE(log.Contains("Title: AddItem error."));
    SetTitleMode(-1);
}

TEST_F(TitleScreenTest, TracksRunOutAndControlFastForwards)
{
    TitleItem& item = AddItem({0, 0, 10, 10});
    TitleItemTrack track;
    track.delay = 0.5f;
    track.duration = 1.0f;
    item.tracks.push_back(track);
    _ExecTitle();
    UpdateTitle(1.0);
    EXPECT_EQ(item.tracks[0].duration, 1.0f);
    // Elapsed time includes the delay, so the track ends at 0.5 + 1.0 = 1.5 seconds and is still
    // running here.
    EXPECT_FLOAT_EQ(item.tracks[0].elapsed, 1.0f);
    UpdateTitle(0.5);
    EXPECT_EQ(item.tracks[0].duration, 0.0f);
    EXPECT_EQ(Count("UpdateAllEffects(1.000000)"), 1);
    platform::SetKeyHeld(VK_CONTROL, true);
    // With Control held, a frame of 0.01 seconds reaches the effects as 0.1.
    UpdateTitle(0.01);
    platform::SetKeyHeld(VK_CONTROL, false);
    EXPECT_EQ(Count("UpdateAllEffects(0.100000)"), 1);
}

} // namespace
