/*
 * Takes the update check from the server's reply to the downloaded files, with a local server,
 * scripted dialogs and a recorder in place of the desktop. An accepted offer leads to the download
 * dialog, which saves under cleaned names in the temporary folder, and afterwards that folder is
 * shown. If one download fails or is stopped, the files already saved go too. AnswerBox plays the
 * player and shares its settings with the tests through globals that SetUp resets. The last two
 * tests check the name and reply parsing directly, without a server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/DataPath.h"
#include "engine/system/Registry.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ScreenBackend.h"
#include "platform/win32/Sync.h"
#include "shell/UpdateCheck.h"
#include "shell/UpdateDownload.h"
#include "core/Settings.h"
#include "tests/support/DataFolders.h"
#include "tests/support/DesktopRecorder.h"
#include "tests/support/OnlineFixture.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

namespace fs = std::filesystem;

struct Box {
    std::string caption;
    std::string text;
};

// The player: answers the offer with g_acceptOffer; asked whether to stop a
// download, waits until part of the file is on disk and says yes.
std::vector<Box> g_boxes;
bool g_acceptOffer = true;
std::string g_partialFile;
// Size of the partial file when the stop question was answered; 0 means none has been seen yet.
uintmax_t g_partialSize = 0;

// Answers each box at once. The text tells the two Yes/No questions apart, so a changed wording of
// the stop question would be taken for the offer.
int AnswerBox(HWND, const char* text, const char* caption, UINT type)
{
    g_boxes.push_back({caption, text});
    if ((type & MB_TYPEMASK) != MB_YESNO)
        return IDOK;
    if (std::string(text) != "アップデートを中断しますか？")
        return g_acceptOffer ? IDYES : IDNO;
    EXPECT_EQ(type & MB_DEFMASK, MB_DEFBUTTON2) << "No is the default";
    // Waits at most 500 * 10 ms, about 5 seconds, so a download that writes nothing fails the
    // test's size check and does not hang it.
    for (int i = 0; i < 500 && g_partialSize == 0; ++i) {
        std::error_code error;
        // The error code form is used because the file may disappear between the two calls, and
        // the plain one would throw.
        g_partialSize = fs::exists(g_partialFile) ? fs::file_size(g_partialFile, error) : 0;
        Sleep(10);
    }
    return IDYES;
}

// A folder that does not exist counts as empty. The order is whatever the file system gives, so
// callers sort when they expect more than one name.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    return names;
}

class UpdateCheckTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        const std::string base = server.Url("/update/check.cgi");
        // The size includes the closing zero, as REG_SZ data should. It points the check at the
        // local server.
        RegWriteValue("main", "UpdateServer", REG_SZ, base.c_str(), static_cast<DWORD>(base.size() + 1));
        g_boxes.clear();
        g_acceptOffer = true;
        // Has to match the name under which /big.bin is saved, or AnswerBox would wait in vain.
        g_partialFile = folders.Temporary("Tamaro/big.bin");
        g_partialSize = 0;
        previousBoxes = SetMessageBoxHandler(AnswerBox);
        platform::SetScreenBackend(&desktop);
    }
    void TearDown() override
    {
        // The recorder is a member and goes away with the fixture, so it is taken out first.
        platform::SetScreenBackend(nullptr);
        SetMessageBoxHandler(previousBoxes);
        OnlineFixture::TearDown();
    }

    // Builds a reply offering version 1.2 revision 2, which the question shows as "ver.1.02b",
    // with one file line for each path.
    std::string Offer(const std::vector<std::string>& files) const
    {
        std::string reply = "101 update\nname=Tamaro\nmajor=1\nminor=2\nrevision=2\n";
        for (const std::string& file : files)
            reply += "file=" + server.Url(file) + "\n";
        return reply;
    }

    // Runs the download dialog over the URLs without touching it.
    INT_PTR Download(const std::vector<std::string>& paths, UpdateDownload* download)
    {
        for (const std::string& path : paths)
            download->urls.push_back(server.Url(path));
        // The script clicks nothing, so the dialog has to end by itself once the downloads succeed
        // or fail.
        ScriptedDialogHost host([](HWND) {});
        return ShowUpdateDownloadDialog(nullptr, download);
    }

    DataFolders folders;
    DesktopRecorder desktop;
    MessageBoxHandler previousBoxes = nullptr;
};

TEST_F(UpdateCheckTest, NoOfferShowsNothing)
{
    // A code other than 101, a server that does not answer, an empty body, and a 101 reply that
    // arrives with status 404.
    const CannedReply replies[] = {
        {"100 latest\n"},
        {"101", CannedReply::Delivery::Silent},
        {""},
        {"101 update\nname=Tamaro\n", CannedReply::Delivery::Whole, 404},
    };
    for (const CannedReply& reply : replies) {
        g_boxes.clear();
        server.Answer("/update/check.cgi", reply);
        ScriptedDialogHost host([](HWND) { ADD_FAILURE() << "no dialog opens"; });
        EXPECT_EQ(CheckUpdate(nullptr), 0) << reply.body;
        // For the 404 only the result 0 is required; whether a box appears is left open.
        if (reply.status == 404)
            continue; // a 404 page is whatever the server says; it offers nothing
                      // here
        EXPECT_TRUE(g_boxes.empty()) << reply.body;
    }
    const std::vector<std::string> targets = Targets();
    // Guards the access to targets[0] below.
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets[0].rfind("/update/check.cgi?product=Tamaro&type=release&major=", 0), 0u) << targets[0];
    for (const std::string& target : targets)
        EXPECT_EQ(target.find("account="), std::string::npos) << "the update server never gets the account";
}

TEST_F(UpdateCheckTest, AnAcceptedOfferIsDownloadedUnderAPlainNameAndOnlyShown)
{
    // The first URL tries to climb out of the folder and carries a query. Its canned answer stands
    // under /x.exe, where the dot segments lead, and the file must be saved as plain x.exe.
    server.Answer("/update/check.cgi", {Offer({"/dl/../../x.exe?y", "/dl/notes.txt"})});
    server.Answer("/x.exe", {"MZ installer bytes"});
    server.Answer("/dl/notes.txt", {"read me", CannedReply::Delivery::Slow});
    ScriptedDialogHost host([&](HWND) {});

    EXPECT_EQ(CheckUpdate(nullptr), 1);

    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes[0].caption, "確認");
    EXPECT_EQ(g_boxes[0].text, "Tamaro ver.1.02b が見つかりました。\nアップデートを行いますか？");
    // The offer is the only box: a successful download adds no message of its own.
    EXPECT_EQ(g_boxes.size(), 1u) << g_boxes.back().text;
    EXPECT_EQ(host.shownCaptions, std::vector<std::string>{""}) << "the title is set when the dialog opens";
    std::vector<std::string> files = FilesIn(folders.Temporary("Tamaro"));
    // Sorted because FilesIn() gives no fixed order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"notes.txt", "x.exe"}));
    std::ifstream installer(folders.Temporary("Tamaro/x.exe"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(installer), {}), "MZ installer bytes");
    // The folder is shown; no downloaded file is handed to the desktop.
    std::string folder = MakeDataPath(kAssetTempFile, "Tamaro", "x.exe");
    // Cutting at the last backslash turns the path of x.exe into that of its folder, in the same
    // form as the program passes it on.
    folder.erase(folder.rfind('\\'));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{folder});
}

TEST_F(UpdateCheckTest, ADeclinedOfferDownloadsNothing)
{
    // The file is on offer and could be fetched, so a request for it would show up in the count
    // below.
    server.Answer("/update/check.cgi", {Offer({"/x.exe"})});
    server.Answer("/x.exe", {"MZ"});
    g_acceptOffer = false;
    ScriptedDialogHost host([](HWND) { ADD_FAILURE() << "no dialog opens"; });

    EXPECT_EQ(CheckUpdate(nullptr), 0);

    // The question, then a notice after the No.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].caption, "お知らせ");
    // One request, the check itself.
    EXPECT_EQ(Targets().size(), 1u);
    EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(UpdateCheckTest, DownloadsThatAreNotWholeEndWith3AndLeaveNoFile)
{
    struct Case {
        const char* name;
        CannedReply reply;
        bool errorShown; // failures after the file was created are shown
    };
    // Chunked delivery states no length, so the end of the file could not be verified, and it is
    // refused before a file is created. The truncated reply is noticed while writing, which is why
    // it alone brings up a box.
    const Case cases[] = {
        {"empty", {""}, false},
        {"missing", {"MZ", CannedReply::Delivery::Whole, 404}, false},
        {"no length", {"MZ installer", CannedReply::Delivery::Chunked}, false},
        {"short", {"MZ installer", CannedReply::Delivery::Truncated}, true},
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        // This file arrives whole before the bad one, so an empty folder at the end shows that
        // finished downloads are deleted as well.
        server.Answer("/good.bin", {"whole"});
        server.Answer("/setup.exe", c.reply);
        UpdateDownload download;
        EXPECT_EQ(Download({"/good.bin", "/setup.exe"}, &download), 3) << c.name;
        EXPECT_TRUE(FilesIn(folders.Temporary("Tamaro")).empty()) << c.name;
        EXPECT_TRUE(download.savedPaths.empty()) << c.name;
        EXPECT_EQ(g_boxes.size(), c.errorShown ? 1u : 0u) << c.name;
        if (c.errorShown) {
            EXPECT_EQ(g_boxes[0].caption, "エラー") << c.name;
        }
    }
}

TEST_F(UpdateCheckTest, CancelDeletesThePartialFileAndEndsWith3)
{
    // Slow delivery of 400 bytes leaves time for the cancel to arrive while the file is partly
    // written.
    server.Answer("/big.bin", {std::string(400, 'x'), CannedReply::Delivery::Slow});
    UpdateDownload download;
    download.urls.push_back(server.Url("/big.bin"));
    // The cancel click brings up the stop question, and AnswerBox holds its Yes back until bytes
    // are on disk. Download() is not used here because its host does not click.
    ScriptedDialogHost host([](HWND dialog) { platform::ClickDlgButton(dialog, 2); });

    EXPECT_EQ(ShowUpdateDownloadDialog(nullptr, &download), 3);

    // More than 0 and fewer than 400 bytes proves that the stop came in the middle of the
    // transfer.
    EXPECT_GT(g_partialSize, 0u) << "cancelled while the file was being written";
    EXPECT_LT(g_partialSize, 400u);
    EXPECT_TRUE(FilesIn(folders.Temporary("Tamaro")).empty());
    // The stop question, then the notice that follows it.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].caption, "お知らせ");
}

TEST_F(UpdateCheckTest, WithTheNetworkOffNothingReachesTheServer)
{
    // A valid offer is waiting, so the missing requests can come from the setting alone.
    server.Answer("/update/check.cgi", {Offer({"/x.exe"})});
    g_ConnectNetwork = 0;
    EXPECT_EQ(CheckUpdate(nullptr), 0);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(g_boxes.empty());
}

TEST(UpdateOfferTest, DownloadNamesArePlainNames)
{
    // The name is what follows the last slash or backslash, without query or fragment. Percent
    // codes are not decoded: the % turns into _ and the leading dots go, so ..%2F..%2Fx.exe
    // becomes _2F.._2Fx.exe. Spaces and semicolons turn into _ too. An empty result means that the
    // URL holds no usable name.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/dl/../../x.exe?y", "x.exe"},
        {"http://h/..%2F..%2Fx.exe", "_2F.._2Fx.exe"},
        {"http://h/a\\..\\b.zip#part", "b.zip"},
        {"http://h/set up;rm.exe", "set_up_rm.exe"},
        {"http://h/..", ""},
        {"http://h/dir/", ""},
        {"http://h/.hidden", "hidden"},
        // Double-byte characters are one character each, whatever their
        // trail byte: 0x95 0x5C ends in '\\', 0x83 0x41 in 'A'.
        {"http://h/\x95\x5C.zip", "_.zip"},
        {"http://h/d\x95\x5C\\x\x83\x41.txt", "x_.txt"},
        {"http://h/a\x95", "a_"},
    };
    for (const auto& [url, name] : cases)
        EXPECT_EQ(DownloadFileName(url), name) << url;
}

TEST(UpdateOfferTest, RepliesAndVersionTexts)
{
    UpdateOffer offer;
    // Any code but 101 is no offer, even if a name follows.
    EXPECT_FALSE(ParseUpdateOffer("100 latest\nname=X\n", &offer));
    // Keys match in either case and as whole words, so NAME is taken and filex is not. Lines may
    // end in \r\n or \n, and a value starts after the first =, which keeps "a=1" in one piece.
    ASSERT_TRUE(ParseUpdateOffer("101 "
                                 "ok\r\nNAME=Tamaro\r\nmajor=2\nminor=5\nrevision=0\nfile=a=1\nfilex=b\n"
                                 "file=c\nexec=c\n",
                                 &offer));
    EXPECT_EQ(offer.name, "Tamaro");
    EXPECT_EQ(offer.files, (std::vector<std::string>{"a=1", "c"}));
    // The minor number is padded to two digits, 5 to 05. Revision 0 leaves a space at the end, and
    // revision 2 puts the letter b there.
    EXPECT_EQ(FormatUpdateVersion(offer), "Tamaro ver.2.05 ");
    offer.revision = 2;
    EXPECT_EQ(FormatUpdateVersion(offer), "Tamaro ver.2.05b");
}

} // namespace
