/*
 * Runs the launcher dialog from start to end with scripted players and checks its result, its two
 * pages, its network requests and the settings it writes. The fixture puts the registry in a file,
 * fixes the desktop mode and creates the Direct3D object; Run then starts the launcher and hands
 * it to the player. The host keeps the handles of the news and settings pages in members, so a
 * player has to select a tab before it uses that tab's page. Server tests answer from a loopback
 * server whose address is written to the registry before Run. A player must end the launcher, or
 * Run does not return.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gfx/D3DApplication.h"
#include "engine/system/Registry.h"
#include "platform/d3d9/D3D9Platform.h"
#include "platform/os/PathResolver.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Sync.h"
#include "core/Settings.h"
#include "shell/Login.h"
#include "shell/resources/LauncherDialogs.h"
#include "shell/settings/AccountValue.h"
#include "shell/settings/Launcher.h"
#include "shell/settings/NewsFetch.h"
#include "tests/support/DataFolders.h"
#include "tests/support/DesktopRecorder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NetTimeouts.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

// Stands in for the player at message boxes, so a question such as the one before a reset is
// confirmed and no box holds up the test.
int AnswerYes(HWND, const char*, const char*, UINT) { return IDYES; }

// The title bar's close button.
void Quit(HWND launcher) { SendMessageA(launcher, WM_CLOSE, 0, 0); }

// The launcher over the program's Direct3D object on a 1280 x 1024 desktop,
// with the registry in a file of its own. The player is a function that
// acts once the launcher is up; the settings page is found as it is shown.
class LauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The registry is redirected before anything else, so that the later steps and the tests
        // read and write the test's own file.
        ASSERT_TRUE(RegistryUseFile(folders.root.File("registry.txt")));
        platform::d3d9::SetDesktopDisplayMode(1280, 1024, 75);
        ASSERT_EQ(CreateD3DApplication(), 1);
        ResetSettingsToDefaults();
        previousBoxes = SetMessageBoxHandler(AnswerYes);
    }
    void TearDown() override
    {
        // The message box handler, the Direct3D object, the desktop mode and the settings are
        // global, so they are put back for the tests that follow.
        SetMessageBoxHandler(previousBoxes);
        g_D3DApplication->Release();
        delete g_D3DApplication;
        g_D3DApplication = nullptr;
        platform::d3d9::SetDesktopDisplayMode(1920, 1080, 60);
        ResetSettingsToDefaults();
    }

    // Runs the launcher; player acts on it and must end it.
    int Run(const std::function<void(HWND launcher)>& player)
    {
        // A dialog is recognised by a control it contains. The callback runs again when a tab
        // change builds a new page, which is how settings and news come to hold the new handle in
        // the middle of a player. Run does not clear them, so a handle from an earlier run stays
        // until its page is shown again.
        ScriptedDialogHost host([&](HWND dialog) {
            if (GetDlgItem(dialog, IDC_FULLSCREEN) != nullptr)
                settings = dialog;
            else if (GetDlgItem(dialog, IDC_NEWS_VIEW) != nullptr)
                news = dialog;
            else if (GetDlgItem(dialog, IDC_TABS) != nullptr)
                player(dialog);
        });
        return ShowLauncherDialog();
    }

    // Reads the list of the settings page as it stands, so it has to be called inside a player,
    // while that page exists.
    std::vector<std::string> ResolutionLines() const
    {
        std::vector<std::string> lines;
        const int count = static_cast<int>(SendDlgItemMessageA(settings, IDC_RESOLUTION, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT copies without a limit; the array has to hold the longest resolution
            // line with its note on the shape.
            char line[96] = "";
            SendDlgItemMessageA(settings, IDC_RESOLUTION, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        return lines;
    }

    DataFolders folders;
    MessageBoxHandler previousBoxes = nullptr;
    HWND settings = nullptr;
    HWND news = nullptr;
};

TEST_F(LauncherTest, StartWaitsForTheArchivesAndQuitEndsWithTwo)
{
    struct Case {
        bool mountedTick;
        int press;
        int result;
    };
    // Starting the game ends the launcher with 1 and closing it ends with 2. The second case never
    // gets its tick, so it also shows that the launcher can be closed while the archives are still
    // loading.
    const Case cases[] = {{true, 1, 1}, {false, 2, 2}};
    for (const Case& c : cases) {
        std::string before, after;
        // Starts as true, so the check below fails if the player never ran.
        bool enabledBefore = true;
        const int result = Run([&](HWND launcher) {
            before = DlgItemText(launcher, 1);
            enabledBefore = IsWindowEnabled(GetDlgItem(launcher, 1));
            EXPECT_FALSE(platform::ClickDlgButton(launcher, 1)) << "disabled until the archives are in";
            if (c.mountedTick)
                SendMessageA(launcher, WM_TIMER, kMountTimer, 0);
            after = DlgItemText(launcher, 1);
            if (c.press == 1)
                EXPECT_TRUE(platform::ClickDlgButton(launcher, 1));
            else
                Quit(launcher);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(before, "データを読み込んでいます...");
        EXPECT_FALSE(enabledBefore);
        EXPECT_EQ(after, c.mountedTick ? "ゲームを開始します" : "データを読み込んでいます...");
    }
}

TEST_F(LauncherTest, NewsTabShowsTheLocalPageAndTheSettingsTabIsRebuiltEachTime)
{
    folders.root.Write("program/doc/index.html", "<html><body><p>お知らせ</p></body></html>");
    std::string shownNews;
    std::vector<HWND> settingsPages;
    Run([&](HWND launcher) {
        // The news tab is the one shown first, so its page is already there when the player
        // starts.
        shownNews = DlgItemText(news, IDC_NEWS_VIEW);
        EXPECT_TRUE(platform::SelectDlgTab(launcher, IDC_TABS, 1));
        settingsPages.push_back(settings);
        EXPECT_FALSE(IsWindow(news)) << "one page at a time";
        EXPECT_TRUE(platform::SelectDlgTab(launcher, IDC_TABS, 0));
        EXPECT_TRUE(platform::SelectDlgTab(launcher, IDC_TABS, 1));
        settingsPages.push_back(settings);
        // The page lies in the tab control's page area, inside the launcher.
        EXPECT_EQ(GetParent(settings), launcher);
        // Both rectangles are in screen coordinates and can be compared directly, although the
        // windows are a page and a control.
        RECT tabs{}, page{};
        GetWindowRect(GetDlgItem(launcher, IDC_TABS), &tabs);
        GetWindowRect(settings, &page);
        EXPECT_GT(page.top, tabs.top);
        EXPECT_GE(page.left, tabs.left);
        Quit(launcher);
    });
    EXPECT_EQ(shownNews, "<html><body><p>お知らせ</p></body></html>");
    ASSERT_EQ(settingsPages.size(), 2u);
    EXPECT_NE(settingsPages[0], nullptr);
}

TEST_F(LauncherTest, NewsComesFromTheServerAndTheBrowserGetsItWithoutTheAccount)
{
    // One reply below never comes, and the fetch has to run into its timeout; with the normal
    // timeouts that case would be slow.
    ShortNetTimeouts timeouts;
    LoopbackServer server;
    DesktopRecorder desktop;
    platform::SetScreenBackend(&desktop);
    folders.root.Write("program/doc/index.html", "local");
    // An empty file is enough: its presence puts plus2=on into the query. There is no file for
    // plus1, so that name must not appear.
    folders.root.Write("program/plus_vol2.pak", "");
    const std::string base = server.Url("/info/");
    // The size counts the terminating zero, which belongs to a REG_SZ value.
    RegWriteValue("main", "InfoServer", REG_SZ, base.c_str(), static_cast<DWORD>(base.size() + 1));
    ASSERT_TRUE(EncodeAccount("tama", "secret", &g_AccountBlock));

    // A good page is shown as it came. A 404, a body one byte over kNewsPageMax and a silent
    // server each leave the view empty, without falling back to the local page. The local page is
    // shown when the network is off.
    const struct {
        CannedReply reply;
        bool network;
        std::string shown;
    } cases[] = {
        {{"<p>新着</p>"}, true, "<p>新着</p>"},
        {{"no such page", CannedReply::Delivery::Whole, 404}, true, ""},
        {{std::string(kNewsPageMax + 1, 'x')}, true, ""},
        {{"", CannedReply::Delivery::Silent}, true, ""},
        {{"<p>新着</p>"}, false, "local"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.body.substr(0, 20));
        server.Answer("/info/", c.reply);
        g_ConnectNetwork = c.network ? 1 : 0;
        desktop.opened.clear();
        // The server keeps its requests across the cases, so each case looks at the increase and
        // not at the total.
        const size_t requestsBefore = server.Requests().size();
        // A placeholder no case expects, so an empty view can be told from a view that was never
        // read.
        std::string shown = "?";
        Run([&](HWND launcher) {
            // The wait covers the fetch, and the loop after it dispatches the messages queued for
            // this thread, so that the page is up to date when its text is read.
            EXPECT_TRUE(WaitForNewsFetch(5000));
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            shown = DlgItemText(news, IDC_NEWS_VIEW);
            EXPECT_TRUE(platform::ClickDlgButton(news, IDC_NEWS_OPEN));
            Quit(launcher);
        });
        EXPECT_EQ(shown, c.shown);
        ASSERT_EQ(desktop.opened.size(), 1u);
        const std::vector<RecordedRequest> requests = server.Requests();
        if (!c.network) {
            EXPECT_EQ(requests.size(), requestsBefore) << "no request without the network";
            // Without the network the button opens the local file, and its path has to be resolved
            // the way the game does before it can be compared.
            EXPECT_EQ(platform::ResolveGamePath(desktop.opened[0]), folders.Program("doc/index.html"));
            continue;
        }
        ASSERT_EQ(requests.size(), requestsBefore + 1);
        const std::string& asked = requests.back().target;
        // rfind with position 0 tests whether the string starts with the text.
        EXPECT_EQ(asked.rfind("/info/?product=", 0), 0u) << asked;
        EXPECT_NE(asked.find("&account="), std::string::npos) << asked;
        EXPECT_NE(asked.find("&plus2=on"), std::string::npos) << asked;
        EXPECT_EQ(asked.find("plus1"), std::string::npos) << asked;
        const std::string& browsed = desktop.opened[0];
        // The browser gets the same address and product query as the launcher's own request, but
        // without the account part.
        EXPECT_EQ(browsed.rfind(base + "?product=", 0), 0u) << browsed;
        EXPECT_EQ(browsed.find("account"), std::string::npos) << "the account stays in the launcher";
        EXPECT_NE(browsed.find("&plus2=on"), std::string::npos) << browsed;
    }
    // The recorder is a local object, so the backend must stop pointing to it before the test
    // returns.
    platform::SetScreenBackend(nullptr);
}

TEST_F(LauncherTest, WindowedResolutionsAreSmallerThanTheDesktopOnceWithoutRates)
{
    std::vector<std::string> windowed, fullscreen;
    Run([&](HWND launcher) {
        platform::SelectDlgTab(launcher, IDC_TABS, 1);
        EXPECT_EQ(IsDlgButtonChecked(settings, IDC_FULLSCREEN), 0u);
        windowed = ResolutionLines();
        EXPECT_EQ(DlgItemText(settings, IDC_DESKTOP_TEXT), "デスクトップの解像度：1280 x 1024 x 32  75Hz");
        // Ticking full screen refills the same list, so it is read once before and once after the
        // click.
        platform::ClickDlgButton(settings, IDC_FULLSCREEN);
        fullscreen = ResolutionLines();
        Quit(launcher);
    });
    // No windowed size reaches the desktop's width of 1280, and a size is listed once, without a
    // refresh rate.
    EXPECT_EQ(windowed, (std::vector<std::string>{" 800 x 600  x 32 ", "1024 x 768  x 32 ", "1152 x 864  x 32 "}));
    ASSERT_FALSE(fullscreen.empty());
    // The full screen list goes up to the desktop size and names the rate. 1280 to 1024 is 1.25,
    // less than the 1.33 of 4 to 3, hence the note that the picture is slightly tall.
    EXPECT_EQ(fullscreen.back(), "1280 x 1024 x 32  75Hz （やや縦長）");
    EXPECT_EQ(RegReadDword("main", "Fullscreen"), 1);
}

TEST_F(LauncherTest, LeavingFullScreenAtTheDesktopSizeFallsBackTo800x600)
{
    struct Case {
        int width, height;
        int keptWidth, keptHeight;
    };
    // The desktop is 1280 x 1024. A width that reaches or passes it is enough for the fallback,
    // even if the height would fit, as with 1280 x 960 and 1600 x 600. 1024 x 768 is smaller both
    // ways and is kept.
    const Case cases[] = {{1280, 1024, 800, 600}, {1280, 960, 800, 600}, {1600, 600, 800, 600}, {1024, 768, 1024, 768}};
    for (const Case& c : cases) {
        // The launcher takes its settings from the registry when it starts, so they are written
        // there before Run.
        RegWriteDword("main", "Fullscreen", 1);
        RegWriteDword("main", "ScreenWidth", static_cast<DWORD>(c.width));
        RegWriteDword("main", "ScreenHeight", static_cast<DWORD>(c.height));
        Run([&](HWND launcher) {
            platform::SelectDlgTab(launcher, IDC_TABS, 1);
            EXPECT_EQ(IsDlgButtonChecked(settings, IDC_FULLSCREEN), 1u);
            platform::ClickDlgButton(settings, IDC_FULLSCREEN);
            Quit(launcher);
        });
        EXPECT_EQ(RegReadDword("main", "Fullscreen"), 0);
        EXPECT_EQ(RegReadDword("main", "ScreenWidth"), c.keptWidth) << c.width;
        EXPECT_EQ(RegReadDword("main", "ScreenHeight"), c.keptHeight) << c.height;
    }
}

// Ticking auto-update with the network on looks for an update at once (an
// unticked box or the network off does not). The login test disables its
// button while the worker runs and gives it back with its label.
TEST_F(LauncherTest, TickingAutoUpdateChecksAndTheLoginTestHoldsItsButton)
{
    ShortNetTimeouts timeouts;
    LoopbackServer server;
    const std::string update = server.Url("/update/check.cgi");
    RegWriteValue("main", "UpdateServer", REG_SZ, update.c_str(), static_cast<DWORD>(update.size() + 1));
    const std::string info = server.Url("/info/");
    RegWriteValue("main", "InfoServer", REG_SZ, info.c_str(), static_cast<DWORD>(info.size() + 1));
    server.Answer("/update/check.cgi", {"100"});
    server.Answer("/info/", {"<p>news</p>"});
    // The slow reply keeps the login worker busy long enough for the disabled button to be seen.
    server.Answer("/info/login.html", {"100 welcome\r\nnickname=tama\r\n", CannedReply::Delivery::Slow});
    ASSERT_TRUE(EncodeAccount("tama", "secret", &g_AccountBlock));
    g_ConnectNetwork = 1;
    g_AutoUpdate = 0;
    // Counts the update requests alone, because the news page and the login test ask the same
    // server.
    auto checks = [&] {
        int count = 0;
        for (const RecordedRequest& request : server.Requests())
            count += request.target.rfind("/update/check.cgi", 0) == 0 ? 1 : 0;
        return count;
    };
    bool disabledWhileRunning = false;
    std::string labelAfter;
    Run([&](HWND launcher) {
        platform::SelectDlgTab(launcher, IDC_TABS, 1);
        platform::ClickDlgButton(settings, IDC_AUTO_UPDATE);
        // The count is read straight after the click, so the check has to be finished before the
        // click returns.
        EXPECT_EQ(checks(), 1) << "ticked with the network on";
        platform::ClickDlgButton(settings, IDC_AUTO_UPDATE);
        EXPECT_EQ(checks(), 1) << "unticked";

        platform::ClickDlgButton(settings, IDC_LOGIN_TEST);
        // Waits up to 100 times 10 milliseconds, about a second, for the button to go grey.
        for (int wait = 0; wait < 100 && IsWindowEnabled(GetDlgItem(settings, IDC_LOGIN_TEST)); ++wait)
            Sleep(10);
        disabledWhileRunning = !IsWindowEnabled(GetDlgItem(settings, IDC_LOGIN_TEST));
        // The worker's message box needs the dialog's messages.
        for (int wait = 0; wait < 500 && !WaitForLogin(10); ++wait) {
            // Each round waits 10 milliseconds for the worker and then dispatches what has
            // arrived. After 500 rounds the loop gives up, so a worker that hangs fails the test
            // instead of blocking it.
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
        }
        // Tells a finished worker from a loop that ran out of rounds.
        EXPECT_TRUE(WaitForLogin(0));
        labelAfter = DlgItemText(settings, IDC_LOGIN_TEST);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(settings, IDC_LOGIN_TEST)));
        Quit(launcher);
    });
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_EQ(labelAfter, "ログインテスト");
    // The account block is global and is emptied for the tests that follow.
    g_AccountBlock.clear();
}

TEST_F(LauncherTest, EveryChangeIsWrittenAtOnce)
{
    Run([&](HWND launcher) {
        platform::SelectDlgTab(launcher, IDC_TABS, 1);
        platform::ClickDlgButton(settings, IDC_FULLSCREEN); // full screen enables the vsync box
        platform::ClickDlgButton(settings, IDC_VSYNC);
        platform::ClickDlgButton(settings, IDC_HW_CURSOR);
        platform::ClickDlgButton(settings, IDC_CONNECT_NETWORK);
        // Full screen is on by now, so row 1 carries a rate as well: one choice writes the width,
        // the height and 75 Hz.
        platform::SelectDlgComboItem(settings, IDC_RESOLUTION, 1);
        Quit(launcher);
    });
    EXPECT_EQ(RegReadDword("main", "Fullscreen"), 1);
    EXPECT_EQ(RegReadDword("main", "Vsync"), 1);
    // The hardware cursor is on by default, so one click turns it off, while the same click turns
    // the other boxes on.
    EXPECT_EQ(RegReadDword("main", "HWCursor"), 0);
    EXPECT_EQ(RegReadDword("main", "ConnectNetwork"), 1);
    EXPECT_EQ(RegReadDword("main", "ScreenWidth"), 1024);
    EXPECT_EQ(RegReadDword("main", "ScreenHeight"), 768);
    EXPECT_EQ(RegReadDword("main", "RefreshRate"), 75);

    // The page's reset takes the defaults back (the question is answered Yes).
    Run([&](HWND launcher) {
        platform::SelectDlgTab(launcher, IDC_TABS, 1);
        platform::ClickDlgButton(settings, IDC_RESET_PAGE);
        Quit(launcher);
    });
    DWORD read = 0;
    int32_t value = 0;
    // After the reset these two values are gone from the registry, not written as zero, so the
    // read itself fails.
    EXPECT_FALSE(RegReadValue("main", "Fullscreen", &value, sizeof value, &read));
    EXPECT_FALSE(RegReadValue("main", "Vsync", &value, sizeof value, &read));
    EXPECT_EQ(RegReadDword("main", "ScreenWidth"), 800);
    EXPECT_EQ(RegReadDword("main", "DrawMode"), 0);
    EXPECT_EQ(RegReadDword("main", "AutoUpdate"), 1);
}

TEST_F(LauncherTest, AccountIsStoredWhenAnEditIsLeftAndShownAtTheNextStart)
{
    // The account edits are enabled while the network is on, so both the setting and its stored
    // value are set before the launcher starts.
    g_ConnectNetwork = 1;
    RegWriteDword("main", "ConnectNetwork", 1);
    Run([&](HWND launcher) {
        platform::SelectDlgTab(launcher, IDC_TABS, 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(settings, IDC_USER_NAME)));
        // The characters & = + % have a meaning of their own in a query string, and the kana are
        // not ASCII. Both texts must come back unchanged.
        platform::TypeDlgItemText(settings, IDC_USER_NAME, "た&ま=ろ");
        platform::TypeDlgItemText(settings, IDC_PASSWORD, "p+a%ss");
        // Leaving the password edit stores the user name too, although no leave was sent for that
        // one.
        platform::LeaveDlgItem(settings, IDC_PASSWORD);
        Quit(launcher);
    });
    // Reads the block back from the registry, so what is decoded is the stored account and not
    // what the launcher left in memory.
    ReadAccountValue();
    std::string user, password;
    ASSERT_TRUE(DecodeAccount(g_AccountBlock, &user, &password));
    EXPECT_EQ(user, "た&ま=ろ");
    EXPECT_EQ(password, "p+a%ss");

    std::string shownUser;
    Run([&](HWND launcher) {
        platform::SelectDlgTab(launcher, IDC_TABS, 1);
        shownUser = DlgItemText(settings, IDC_USER_NAME);
        // Clearing has to reach both places: the block in memory becomes empty and the registry
        // value can no longer be read.
        platform::ClickDlgButton(settings, IDC_CLEAR_ACCOUNT);
        Quit(launcher);
    });
    EXPECT_EQ(shownUser, "た&ま=ろ");
    EXPECT_TRUE(g_AccountBlock.empty());
    DWORD read = 0;
    std::vector<BYTE> stored(kAccountBlockMax);
    EXPECT_FALSE(RegReadValue("main", "UserAccount", stored.data(), kAccountBlockMax, &read));
    g_AccountBlock.clear();
}

} // namespace
