/*
 * Drives the system menus as frames of the game would and checks modes, colours, focus, sounds and
 * save files. Open menus stand in g_SystemMenuList, and the newest one's window normally has the
 * focus; a test reaches it with GetFocusedGuiWindow, then sends it a choice through Decide or a
 * key through Press. A child reports its answer to the menu it was opened over. The first menu to
 * open stores the game mode, and the end of the last one brings it back. The list, the mode and
 * the switches are global, so the fixture sets them before each test and closes what is still open
 * after it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/gui/GuiWindow.h"
#include "platform/dinput/DInput.h"
#include "platform/os/Files.h"
#include "platform/win32/MessageBox.h"
#include "script/SelectMenu.h"
#include "script/story/MessageWindowState.h"
#include "core/GameMode.h"
#include "core/MenuSound.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveGame.h"
#include "core/SaveSlots.h"
#include "core/SystemMenuServices.h"
#include "core/SystemSwitches.h"
#include "shell/menus/Confirmations.h"
#include "shell/menus/PopMessage.h"
#include "shell/menus/SaveLoadMenu.h"
#include "shell/menus/SysMainMenu.h"
#include "shell/menus/SystemMenu.h"
#include "tests/support/DataFolders.h"
#include "tests/support/FakeServices.h"
#include "tests/support/GuiFixture.h"
#include "tests/support/OneBlockWindowPool.h"

namespace {

// A parent menu that notes the results its children report.
class ResultCatcher final : public SYSTEMMENU {
public:
    ResultCatcher() : SYSTEMMENU(kPlainMenuKind) {}
    // Called with the pop-up's answer and the id PopMessage gave it; both are kept, so a test can
    // see that one answer came and from whom.
    bool OnResult(int result, int childId) override
    {
        results.push_back(result);
        ids.push_back(childId);
        return true;
    }
    std::vector<int> results;
    std::vector<int> ids;
};

// Starts each test in a story with the menus unlocked, the save, load and title entries allowed
// and no save files, and notes each menu sound by name.
class SystemMenuTest : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        g_GameMode = MODE_ADV;
        g_SystemMenuLocked = 0;
        g_SystemLoadSwitch = g_SystemSaveSwitch = g_SystemTitleSwitch = 1;
        g_SaveData = SaveData{};
        // Replaces what an earlier test left in the slot table. A test that writes save files has
        // to scan again, or the menus go on showing these empty slots.
        ScanSaveSlots(nullptr, true);
        SetMenuSoundPlayer([this](const char* name) { sounds.emplace_back(name); });
    }
    void TearDown() override
    {
        // The player refers to this fixture, so it is taken out before the fixture goes.
        SetMenuSoundPlayer({});
        CloseAllSystemMenus();
        g_GameMode = MODE_NONE;
        GuiFixture::TearDown();
    }

    // One frame with the key newly down (it was up the frame before).
    void Press(BYTE key)
    {
        // Both key states are cleared, so the one set below is the single change between the two
        // frames. 0x80 is the bit DirectInput sets for a key that is down.
        std::memset(m_input.previousKeys, 0, sizeof m_input.previousKeys);
        std::memset(m_input.keys, 0, sizeof m_input.keys);
        m_input.keys[key] = 0x80;
        double step = 1.0 / 60.0;
        UpdateSystemMenu(&step);
        // Released again, so a later update does not see the key as still held.
        std::memset(m_input.keys, 0, sizeof m_input.keys);
    }

    // Chooses an entry by its value, while the window itself is told an index. It returns straight
    // after Notify, because the choice may close the window and the loop must not look at it
    // again. A missing value fails the test.
    static void Decide(GuiWindow* window, int value)
    {
        for (int index = 0; index < window->GetItemCount(); ++index)
            if (window->GetItem(index)->value == value) {
                window->Notify(GUIMSG_DECIDE, index);
                return;
            }
        ADD_FAILURE() << "no item of value " << value;
    }

    // Gives -1 when the list has no such entry, which tests use to show that a slot is not on
    // offer.
    static int IndexOf(GuiWindow* window, int value)
    {
        for (int index = 0; index < window->GetItemCount(); ++index)
            if (window->GetItem(index)->value == value)
                return index;
        return -1;
    }

    DataFolders folders;
    CallLog calls;
    FakeScriptServices script{calls};
    std::vector<std::string> sounds; // the menu sounds played, in order
};

TEST_F(SystemMenuTest, ModeZeroNestsAndRestoresTheFirstSavedModeOnce)
{
    ASSERT_TRUE(OpenSystemMainMenu());
    EXPECT_EQ(g_GameMode, MODE_SYSTEMMENU);
    ASSERT_TRUE(ConfirmReturnToTitle());
    EXPECT_TRUE(IsTitleOrQuitConfirmOpen());
    EXPECT_EQ(g_GameMode, MODE_SYSTEMMENU);
    // Written over on leaving: the mode to restore was stored when the first menu opened. A second
    // store by the question, or a restore when it closes, would show up in the checks below.
    g_GameMode = MODE_TITLE; // changed while the menus are up: overwritten on leaving

    // The question answered "No" closes only itself.
    Press(DIK_N);
    EXPECT_FALSE(IsTitleOrQuitConfirmOpen());
    EXPECT_TRUE(IsSystemMainMenuOpen());
    EXPECT_EQ(g_GameMode, MODE_TITLE);
    CloseSystemMainMenu();
    EXPECT_TRUE(g_SystemMenuList.empty());
    EXPECT_EQ(g_GameMode, MODE_ADV);
}

// "Yes" to the title question restarts the story, whose reset closes every
// menu and then begins the start script in the story's mode. Mode 0 must be
// over before that: the mode the menus were opened over (a dungeon floor's,
// whose stage the reset has released) must not come back afterwards.
TEST_F(SystemMenuTest, YesToTheTitleQuestionLeavesTheModeTheRestartSet)
{
    // Does what the story's own reset does on a restart, in the same order: close the menus, then
    // set the mode.
    script.onRestart = [] {
        CloseAllSystemMenus();
        EXPECT_NE(g_GameMode, MODE_SYSTEMMENU) << "mode 0 is still up after every menu closed";
        g_GameMode = MODE_ADV;
    };
    // Opened over a battle, the mode must still end as MODE_ADV; over a story alone, a wrongly
    // restored mode would look right.
    for (int openedOver : {MODE_ADV, MODE_BATTLE}) {
        SCOPED_TRACE(openedOver);
        g_GameMode = openedOver;
        ASSERT_TRUE(OpenSystemMainMenu());
        // Value 5 is the entry that returns to the title.
        Decide(GetFocusedGuiWindow(), 5);
        ASSERT_TRUE(IsTitleOrQuitConfirmOpen());
        Press(DIK_Y);
        EXPECT_TRUE(g_SystemMenuList.empty());
        EXPECT_EQ(g_GameMode, MODE_ADV);
        EXPECT_EQ(GetFocusedGuiWindow(), nullptr);

        // Mode 0's count is balanced: the next menu opens and closes over the story.
        ASSERT_TRUE(OpenSystemMainMenu());
        EXPECT_EQ(g_GameMode, MODE_SYSTEMMENU);
        CloseSystemMainMenu();
        EXPECT_EQ(g_GameMode, MODE_ADV);
    }
}

TEST_F(SystemMenuTest, WhenTheMainMenuMayOpenOrClose)
{
    EXPECT_TRUE(CanOpenSystemMenu());
    g_SystemMenuLocked = 1;
    EXPECT_FALSE(CanOpenSystemMenu());
    g_SystemMenuLocked = 0;
    ASSERT_TRUE(OpenSystemMainMenu());
    g_SystemMenuLocked = 1;
    EXPECT_TRUE(CanOpenSystemMenu()); // alone, so that its key can close it
    g_SystemMenuLocked = 0;

    // The pad's menu button (action 11, button 9): with two menus open it
    // does nothing, with the main menu alone it closes it.
    int child = 0;
    ASSERT_TRUE(PopMessage(&child, "two menus", "", MB_OK, kPlainMenuKind));
    // Byte 9 is the pad's button 9, with 0x80 for pressed. The previous state is still zero, so it
    // counts as newly pressed.
    m_input.padState.rgbButtons[9] = 0x80;
    double step = 0.0;
    EXPECT_TRUE(UpdateSystemMenu(&step));
    EXPECT_EQ(g_SystemMenuList.size(), 2u);
    g_SystemMenuList.back()->Close();
    // Without this the button would count as held since the last frame, and the press below would
    // not be a new one.
    m_input.previousPadState.rgbButtons[9] = 0;
    m_input.padState.rgbButtons[9] = 0x80;
    // False means that no menu is left open after the update.
    EXPECT_FALSE(UpdateSystemMenu(&step));
    EXPECT_FALSE(IsSystemMainMenuOpen());
    EXPECT_EQ(g_GameMode, MODE_ADV);
}

TEST_F(SystemMenuTest, GameWindowsSleepDimmedAndWakeAsTheyWere)
{
    GuiRecorder& recorder = Recorder();
    GuiWindow* game = MakeWindow(&recorder, {"a", "b"});
    // Never had a cursor, so closing the menus must not give it one.
    GuiWindow* quiet = MakeWindow(&Recorder(), {"c"}, GUIWND_NOCURSOR);
    game->GetItem(0)->color = 0xFF2040FF;
    game->GetItem(1)->color = 0x80FFFFFF;
    FocusGuiWindow(game);

    ASSERT_TRUE(OpenSystemMainMenu());
    // Red, green and blue are halved and alpha is kept: 20, 40, FF become 10, 20, 7F. The
    // half-transparent white below keeps its 80.
    EXPECT_EQ(game->GetItem(0)->color, 0xFF10207Fu);
    EXPECT_EQ(game->GetItem(1)->color, 0x807F7F7Fu);
    EXPECT_TRUE(game->HasFlag(GUIWND_NOCURSOR));
    EXPECT_NE(GetFocusedGuiWindow(), game);

    CloseSystemMainMenu();
    // The colours must be stored and not worked out again: 7F doubled would give FE and not FF.
    EXPECT_EQ(game->GetItem(0)->color, 0xFF2040FFu);
    EXPECT_EQ(game->GetItem(1)->color, 0x80FFFFFFu);
    EXPECT_FALSE(game->HasFlag(GUIWND_NOCURSOR));
    EXPECT_TRUE(quiet->HasFlag(GUIWND_NOCURSOR)); // it had no input before
    EXPECT_EQ(GetFocusedGuiWindow(), game);
}

// The story's select window goes while the menus are up (a load from the
// menu closes it) and the next windows are built where it was freed: a menu
// window there is dimmed like any other, and a window there when the menus
// close is not woken as the select window would have been.
TEST_F(SystemMenuTest, AWindowBuiltWhereASleepingWindowWasFreedIsANewWindow)
{
    // Hands out one block of memory, so a window made after a freed one gets the same address.
    // Code that knows its sleeping windows by address alone would confuse the two.
    const OneBlockWindowPool pool;
    _select(1, false, "はい", "いいえ", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
    ASSERT_TRUE(OneBlockWindowPool::Holds(GetSelectWindow()));
    ASSERT_TRUE(OpenSystemMainMenu());
    // Frees the block while the main menu still counts the select window among those it put to
    // sleep.
    CloseSelectWindow();

    ASSERT_TRUE(PopMessage(nullptr, "loaded", "", MB_OK, kPlainMenuKind));
    GuiWindow* first = GetFocusedGuiWindow();
    ASSERT_TRUE(OneBlockWindowPool::Holds(first));
    ASSERT_TRUE(PopMessage(nullptr, "over it", "", MB_OK, kPlainMenuKind));
    EXPECT_TRUE(first->HasFlag(GUIWND_NOCURSOR)) << "an older menu window is dimmed";
    // The pop-ups go, newest first, and the block is free for the caption window below. The main
    // menu stays open until that window is in place.
    g_SystemMenuList.back()->Close();
    g_SystemMenuList.back()->Close();

    GuiWindow* caption = MakeWindow(&Recorder(), {"caption"}, GUIWND_NOCURSOR);
    ASSERT_TRUE(OneBlockWindowPool::Holds(caption));
    caption->GetItem(0)->color = 0xFF2040FF;
    CloseSystemMainMenu();
    // Waking it as if it were the select window would have cleared this flag, changed its colour
    // and given it the focus.
    EXPECT_TRUE(caption->HasFlag(GUIWND_NOCURSOR)) << "it never took input";
    EXPECT_EQ(caption->GetItem(0)->color, 0xFF2040FFu);
    EXPECT_EQ(GetFocusedGuiWindow(), nullptr);
    g_MessageShown = 0;
}

TEST_F(SystemMenuTest, OnlyTheNewestMenuWindowShowsAtFullColour)
{
    ASSERT_TRUE(OpenSystemMainMenu());
    GuiWindow* menu = GetFocusedGuiWindow();
    ASSERT_NE(menu, nullptr);
    const uint32_t white = menu->GetItem(3)->color;
    ASSERT_TRUE(PopMessage(nullptr, "over it", "", MB_OK, kPlainMenuKind));
    // The shift halves the three channels at once, and the mask removes the bit each one pushes
    // into its neighbour; alpha is taken over unchanged. White, FFFFFFFF, becomes FF7F7F7F.
    EXPECT_EQ(menu->GetItem(3)->color, (white & 0xFF000000) | ((white >> 1) & 0x7F7F7F));
    EXPECT_TRUE(menu->HasFlag(GUIWND_NOCURSOR));
    Press(DIK_RETURN); // no letter: the pop-up stays
    g_SystemMenuList.back()->Close();
    EXPECT_EQ(menu->GetItem(3)->color, white);
    EXPECT_FALSE(menu->HasFlag(GUIWND_NOCURSOR));
}

TEST_F(SystemMenuTest, MainMenuEntries)
{
    // Turns off saving, whose entry is item 0 with value 1: values count from 1 and indexes from
    // 0.
    g_SystemSaveSwitch = 0;
    ASSERT_TRUE(OpenSystemMainMenu());
    GuiWindow* menu = GetFocusedGuiWindow();
    ASSERT_EQ(menu->GetItemCount(), 6);
    // The display entry names the mode the choice switches to.
    EXPECT_STREQ(menu->GetItem(2)->text, "フルスクリーン表示");
    // A greyed entry changes nothing.
    EXPECT_EQ(menu->GetItem(0)->color, 0xFF808080u);
    EXPECT_EQ(menu->GetItem(1)->color, 0xFFFFFFFFu);
    Decide(menu, 1);
    EXPECT_FALSE(IsSystemMenuKindOpen(kSaveLoadListKind));
    EXPECT_EQ(g_SystemMenuList.size(), 1u);
    // Load opens the list over it.
    Decide(menu, 2);
    EXPECT_TRUE(IsSystemMenuKindOpen(kSaveLoadListKind));
    EXPECT_TRUE(IsSystemMainMenuOpen());
}

TEST_F(SystemMenuTest, LetterKeysPickTheirButtonsOnly)
{
    const struct {
        UINT type;
        BYTE key;
        int result; // 0: the pop-up stays open
    } cases[] = {
        {MB_YESNO, DIK_Y, IDYES},       {MB_YESNO, DIK_N, IDNO},        {MB_YESNO, DIK_A, 0},
        {MB_YESNOCANCEL, DIK_N, IDNO},  {MB_ABORTRETRYIGNORE, DIK_A, IDABORT},
        {MB_ABORTRETRYIGNORE, DIK_R, IDRETRY}, {MB_ABORTRETRYIGNORE, DIK_I, IDIGNORE},
        {MB_ABORTRETRYIGNORE, DIK_Y, 0}, {6, DIK_T, 10},                 {6, DIK_C, 11},
        {MB_RETRYCANCEL, DIK_R, IDRETRY}, {MB_OKCANCEL, DIK_Y, 0},       {7, DIK_N, 0},
    };
    for (const auto& c : cases) {
        // Opened first, so it is the menu under the pop-up and gets the answer. It is read before
        // CloseAllSystemMenus and not after.
        auto* parent = new ResultCatcher;
        int id = 0;
        ASSERT_TRUE(PopMessage(&id, "質問", "確認", c.type | kSilentPopup, kPlainMenuKind));
        Press(c.key);
        if (c.result == 0) {
            EXPECT_TRUE(parent->results.empty()) << c.type << " " << int(c.key);
            // The catcher and the pop-up: nothing was closed.
            EXPECT_EQ(g_SystemMenuList.size(), 2u);
        } else {
            EXPECT_EQ(parent->results, std::vector<int>{c.result}) << c.type << " " << int(c.key);
            EXPECT_EQ(parent->ids, std::vector<int>{id});
        }
        CloseAllSystemMenus();
    }
}

// Left or right held in a pop-up is the player answering: the story under
// it stops skipping and running by itself.
TEST_F(SystemMenuTest, AHeldDirectionInAPopupStopsSkipAndAuto)
{
    for (const BYTE key : {DIK_LEFT, DIK_RIGHT}) {
        ASSERT_TRUE(PopMessage(nullptr, "質問", "確認", MB_YESNO | kSilentPopup, kPlainMenuKind));
        // Set after the pop-up opens, so it is the key and not the opening that clears them.
        g_SkipMode = 1;
        g_AutoMode = 1;
        g_SkipRunning = 1;
        Press(key);
        EXPECT_EQ(g_SkipMode, 0) << int(key);
        EXPECT_EQ(g_AutoMode, 0) << int(key);
        EXPECT_EQ(g_SkipRunning, 0) << int(key);
        CloseAllSystemMenus();
    }
}

TEST_F(SystemMenuTest, CancelAnswersByButtonSet)
{
    const struct {
        UINT type;
        int result; // 0: ignored
    } cases[] = {{7, 0}, {MB_OKCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, 0}, {MB_YESNOCANCEL, IDCANCEL},
                 {MB_YESNO, IDNO}, {MB_RETRYCANCEL, IDCANCEL}, {6, IDCANCEL}, {0, IDOK}};
    for (const auto& c : cases) {
        auto* parent = new ResultCatcher;
        ASSERT_TRUE(PopMessage(nullptr, c.type == 0 ? "" : "text", "", c.type | kSilentPopup, kPlainMenuKind));
        GuiWindow* popup = GetFocusedGuiWindow();
        if (c.type == 0) {
            EXPECT_EQ(popup->GetItemCount(), 0); // an empty text and no buttons
        }
        popup->Notify(GUIMSG_CANCEL, 0);
        // An ignored cancel must leave the list of results empty, not hold a 0.
        EXPECT_EQ(parent->results, c.result == 0 ? std::vector<int>{} : std::vector<int>{c.result}) << c.type;
        CloseAllSystemMenus();
    }
}

TEST_F(SystemMenuTest, LoadSlotsWithoutAFileCannotBeChosen)
{
    AppendSaveData(&g_SaveData, "x", 1);
    ASSERT_TRUE(WriteSaveFile(g_SaveData, SaveSlotPath(3).c_str()));
    // The file was written after SetUp's scan, so the table has to be read again before the list
    // is built.
    ScanSaveSlots(nullptr, true);

    ASSERT_TRUE(OpenSaveLoadMenu(false));
    GuiWindow* list = GetFocusedGuiWindow();
    EXPECT_TRUE(list->IsItemEnabled(IndexOf(list, 3)));
    EXPECT_FALSE(list->IsItemEnabled(IndexOf(list, 4)));
    EXPECT_EQ(list->GetItem(IndexOf(list, 4))->color, 0xFF808080u);
    EXPECT_EQ(list->m_current, IndexOf(list, 3)); // the newest slot
    // Slots 100 and 101 are the last two rows when loading. The list for saving does not offer
    // them, as the -1 further down shows.
    EXPECT_EQ(IndexOf(list, 100), list->GetItemCount() - 2);
    EXPECT_EQ(IndexOf(list, 101), list->GetItemCount() - 1);
    CloseSaveLoadMenu();

    ASSERT_TRUE(OpenSaveLoadMenu(true));
    list = GetFocusedGuiWindow();
    EXPECT_TRUE(list->IsItemEnabled(IndexOf(list, 4)));
    EXPECT_EQ(IndexOf(list, 100), -1);
    // Another page: its ten slots follow its row.
    Decide(list, 5 - 1000);
    EXPECT_NE(IndexOf(list, 55), -1);
    EXPECT_EQ(IndexOf(list, 5), -1);
}

TEST_F(SystemMenuTest, CancellingTheOverwriteQuestionKeepsTheList)
{
    SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    CopySaveText(g_SaveData.header.title, "current");
    AppendSaveData(&g_SaveData, "new", 3);
    SaveData old;
    // The file and the game in memory carry different titles, so reading the file back tells
    // whether it was overwritten.
    CopySaveText(old.header.title, "old");
    AppendSaveData(&old, "old", 3);
    ASSERT_TRUE(WriteSaveFile(old, SaveSlotPath(0).c_str()));
    ScanSaveSlots(nullptr, true);

    ASSERT_TRUE(OpenSystemMainMenu());
    ASSERT_TRUE(OpenSaveLoadMenu(true));
    // Slot 0 is taken, so the choice opens the question instead of saving.
    Decide(GetFocusedGuiWindow(), 0);
    GuiWindow* question = GetFocusedGuiWindow();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(question->GetItem(0)->text, "『current』を");
    Press(DIK_N);
    EXPECT_TRUE(IsSystemMenuKindOpen(kSaveLoadListKind));
    EXPECT_TRUE(IsSystemMainMenuOpen());
    // Read from the disk, because the menu's own table would not prove that the file was left
    // alone.
    SaveData onDisk;
    ASSERT_TRUE(ReadSaveFile(SaveSlotPath(0).c_str(), &onDisk));
    EXPECT_STREQ(onDisk.header.title, "old");

    // Yes saves, closes the list and the main menu, and tells the result.
    Decide(GetFocusedGuiWindow(), 0);
    Press(DIK_Y);
    ASSERT_TRUE(ReadSaveFile(SaveSlotPath(0).c_str(), &onDisk));
    EXPECT_STREQ(onDisk.header.title, "current");
    EXPECT_FALSE(IsSystemMenuKindOpen(kSaveLoadListKind));
    EXPECT_FALSE(IsSystemMainMenuOpen());
    // The pop-up that tells the result outlives the menus it came from.
    EXPECT_TRUE(IsSystemMenuKindOpen(kResultPopupKind));
    SetMessageBoxHandler(nullptr);
}

TEST_F(SystemMenuTest, OpeningMovingDecidingAndCancellingPlayTheirSounds)
{
    using Sounds = std::vector<std::string>;
    // Looks up the window when it is called. The table is built before any menu is open, so a
    // window fetched there would not be the right one.
    const auto focused = [] { return GetFocusedGuiWindow(); };
    const auto openMain = [] { ASSERT_TRUE(OpenSystemMainMenu()); };
    // Returns a function for the table. The choice is captured by value, since the parameter is
    // gone by the time the case runs.
    const auto openList = [](bool save) {
        return [save] {
            ASSERT_TRUE(OpenSystemMainMenu());
            ASSERT_TRUE(OpenSaveLoadMenu(save));
        };
    };
    const auto popup = [](UINT type, const char* text = "text") {
        return [type, text] { ASSERT_TRUE(PopMessage(nullptr, text, "", type, kPlainMenuKind)); };
    };
    // setUp brings the menus into position unheard, and act is the one step whose sounds are
    // compared.
    const struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> act;
        Sounds expected;
    } cases[] = {
        {"the menu key opens the main menu", [] {}, [] { ToggleSystemMainMenu(); }, {"se001"}},
        {"the menu key closes it", openMain, [] { ToggleSystemMainMenu(); }, {"se002"}},
        {"the menu key while menus are locked", [] { g_SystemMenuLocked = 1; }, [] { ToggleSystemMainMenu(); }, {}},
        {"cancelling the main menu", openMain, [&] { focused()->Notify(GUIMSG_CANCEL, 0); }, {"se002"}},
        {"a greyed entry",
         [&] {
             g_SystemSaveSwitch = 0;
             openMain();
         },
         [&] { Decide(focused(), 1); }, {"se003"}},
        {"load opens its list", openMain, [&] { Decide(focused(), 2); }, {"se001"}},
        {"return to the title asks", openMain, [&] { Decide(focused(), 5); }, {"se001"}},
        {"the title question answered no", [] { ConfirmReturnToTitle(); }, [&] { Press(DIK_N); }, {"se002"}},
        {"the title question answered yes", [] { ConfirmReturnToTitle(); }, [&] { Press(DIK_Y); }, {"se001"}},
        {"moving between a pop-up's buttons", popup(MB_YESNO), [&] { Press(DIK_RIGHT); }, {}},
        {"a pop-up's button by its letter", popup(MB_YESNO), [&] { Press(DIK_Y); }, {"se001"}},
        {"a pop-up's text line", popup(MB_OKCANCEL), [&] { focused()->Notify(GUIMSG_DECIDE, 0); }, {"se003"}},
        {"a pop-up cancelled", popup(MB_OKCANCEL), [&] { focused()->Notify(GUIMSG_CANCEL, 0); }, {"se002"}},
        {"a pop-up without a cancel answer", popup(MB_ABORTRETRYIGNORE),
         [&] { focused()->Notify(GUIMSG_CANCEL, 0); }, {}},
        {"a silent pop-up", popup(MB_YESNO | kSilentPopup), [&] { Press(DIK_Y); }, {}},
        {"a pop-up without buttons", popup(0), [&] { focused()->Notify(GUIMSG_DECIDE, 0); }, {"se001"}},
        {"a page row of the list", openList(true), [&] { Decide(focused(), 5 - 1000); }, {"se001"}},
        {"a load slot without a file", openList(false), [&] { Decide(focused(), 4); }, {"se003"}},
        {"cancelling the list", openList(false), [&] { focused()->Notify(GUIMSG_CANCEL, 0); }, {"se002"}},
        {"saving to an empty slot", openList(true), [&] { Decide(focused(), 7); }, {"se001"}},
        {"the overwrite question answered no", openList(true),
         [&] {
             Decide(focused(), 0);
             Press(DIK_N);
         },
         {"se002"}},
        {"a save that cannot be written",
         [&] {
             openList(true)();
             // Set after the list is open, so that opening the file for the chosen slot is what
             // fails.
             platform::SetWriteFaultForTesting(platform::WriteStep::kOpen);
         },
         [&] { Decide(focused(), 8); }, {"se003"}},
        {"a load that fails", openList(false), [&] { Decide(focused(), 9); }, {"se003"}},
    };
    AppendSaveData(&g_SaveData, "game", 4);
    ASSERT_TRUE(WriteSaveFile(g_SaveData, SaveSlotPath(0).c_str()));
    // The file exists, so slot 9 can be chosen, but there is no game in it and the load fails
    // afterwards. Slot 4 has no file and is refused at once.
    ASSERT_TRUE(WriteSaveFile(SaveData{}, SaveSlotPath(9).c_str())); // a header and no game
    ScanSaveSlots(nullptr, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        // Drops the sounds setUp made, such as the se001 of opening the main menu.
        sounds.clear();
        c.act();
        EXPECT_EQ(sounds, c.expected);
        // The fault, the lock and the switch are global, so they are put back after each case,
        // whether it changed them or not.
        platform::SetWriteFaultForTesting(platform::WriteStep::kNone);
        CloseAllSystemMenus();
        g_SystemMenuLocked = 0;
        g_SystemSaveSwitch = 1;
    }
}

} // namespace

namespace {

TEST_F(SystemMenuTest, TheKeyThatClosesTheScriptSaveScreenIsNotTakenAgain)
{
    for (BYTE key : {DIK_BACK, DIK_ESCAPE}) {
        OpenSaveMenuSP();
        ASSERT_NE(GetFocusedGuiWindow(), nullptr);
        // A frame with no key down, so that the key in the next one is a new press.
        Frame();
        const auto polls = m_input.pollCount;
        Frame({key});
        // A further poll inside the closing frame makes the press an old one, so code that runs
        // after the screen has closed does not take it as new.
        EXPECT_GT(m_input.pollCount, polls) << "the story would open the system menu with the same key";
        CloseSaveMenuSP();
    }
}

TEST_F(SystemMenuTest, CodeBelowTheShellReachesTheMenusThroughItsServices)
{
    // Installs the real menus behind the service interface; the calls below go through that and
    // not to the menu functions directly.
    InstallSystemMenuMode();
    SystemMenuServices& menus = GetSystemMenuServices();
    EXPECT_FALSE(menus.IsSystemMenuOpen());
    ASSERT_TRUE(menus.OpenSystemMainMenu());
    ASSERT_TRUE(ConfirmReturnToTitle());
    EXPECT_TRUE(menus.IsSystemMenuOpen());
    // Refused because two menus are open; the main menu alone would still allow it, so that its
    // key can close it.
    EXPECT_FALSE(menus.CanOpenSystemMenu());
    menus.CloseAllSystemMenus();
    EXPECT_TRUE(g_SystemMenuList.empty());
    EXPECT_EQ(g_GameMode, MODE_ADV);

    OpenLoadMenuSP();
    EXPECT_TRUE(menus.IsSystemMenuOpen()); // the scripts' load screen counts
    // The script's load screen counts as open without taking over the game mode, so it needs its
    // own call to close it.
    EXPECT_NE(g_GameMode, MODE_SYSTEMMENU); // but is no system menu
    menus.CloseScriptSaveLoadScreens();
    EXPECT_FALSE(menus.IsSystemMenuOpen());
    // Both are global and would otherwise stay in place for the tests that follow.
    SetSystemMenuServices(nullptr);
    ResetGameModes();
}

} // namespace
