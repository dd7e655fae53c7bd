/*
 * Plays a player sending a screenshot through the upload dialog and checks the message boxes, the
 * result and the posted form. The dialog first needs the rules page, then a title, then a yes to
 * the question, and only then is the picture posted and the server's reply shown. A scripted host
 * does the typing and clicking while AnswerBox stands in for message boxes, and both report
 * through state that SetUp resets. Tests set the canned replies and g_answer before they call
 * Upload().
 */
#include "shell/ScreenshotUpload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/MessageBox.h"
#include "platform/win32/CommonControls.h"
#include "shell/ServiceMessages.h"
#include "shell/resources/Dialogs.h"
#include "tests/support/OnlineFixture.h"
#include "tests/support/platform/ScriptedDialogHost.h"

namespace {

struct Box {
    std::string caption;
    std::string text;
};

// Boxes in the order they were shown. Tests clear the list themselves when they call Upload() in a
// loop.
std::vector<Box> g_boxes;
int g_answer = IDYES;

// Records every box and answers it at once, so no test waits for a player. Yes/No questions get
// g_answer, others get OK.
int AnswerBox(HWND, const char* text, const char* caption, UINT type)
{
    g_boxes.push_back({caption, text});
    // The type also carries icon and default button bits, so it is masked before the comparison.
    if ((type & MB_TYPEMASK) == MB_YESNO) {
        EXPECT_EQ(type & MB_DEFMASK, MB_DEFBUTTON2) << "No is the default";
        return g_answer;
    }
    return IDOK;
}

class ScreenshotUploadTest : public OnlineFixture {
protected:
    void SetUp() override
    {
        OnlineFixture::SetUp();
        g_boxes.clear();
        g_answer = IDYES;
        // The old handler is kept so that TearDown can put it back for other tests.
        previousBoxes = SetMessageBoxHandler(AnswerBox);
        shot = folder.File("ss0001.png");
        // The stream is a temporary that closes at the end of the statement, so the whole file is
        // on disk before it is uploaded.
        std::ofstream(shot, std::ios::binary) << "picture bytes";
        // The leading star marks the rules as usable; a page without one is shown as an error.
        server.Answer("/info/ss_regulation.php", {"*rules of posting"});
        server.Answer("/info/ss_upload.php", {"100 thank you\n"});
    }
    void TearDown() override
    {
        SetMessageBoxHandler(previousBoxes);
        OnlineFixture::TearDown();
    }

    // The player types the title, sets the mark, presses send and then, when
    // the dialog stays (no title, or No to the question), cancels.
    INT_PTR Upload(const std::string& title, bool spoiler)
    {
        // Worked out beforehand because a dialog left open would need the extra cancel click to
        // end. A finished upload closes it without one.
        const bool stays = title.empty() || g_answer == IDNO;
        // The host has to be alive while the dialog runs, so it is created before the call and its
        // script runs inside it.
        ScriptedDialogHost host([&](HWND dialog) {
            rulesShown = DlgItemText(dialog, IDC_UPLOAD_TEXT);
            platform::TypeDlgItemText(dialog, IDC_UPLOAD_TITLE, title.c_str());
            if (spoiler)
                platform::ClickDlgButton(dialog, IDC_UPLOAD_SPOILER);
            platform::ClickDlgButton(dialog, IDC_UPLOAD_SEND);
            if (stays)
                platform::ClickDlgButton(dialog, IDCANCEL);
        });
        return ShowScreenshotUploadDialog(nullptr, shot.c_str());
    }

    // Other requests, such as fetching the rules, are filtered out, so an empty result means that
    // no picture was sent.
    std::vector<RecordedRequest> Posts() const
    {
        std::vector<RecordedRequest> posts;
        for (const RecordedRequest& request : server.Requests())
            if (request.method == "POST")
                posts.push_back(request);
        return posts;
    }

    MessageBoxHandler previousBoxes = nullptr;
    std::string shot;
    std::string rulesShown;
};

TEST_F(ScreenshotUploadTest, TheTitleMarkAndPictureArePosted)
{
    for (const bool spoiler : {true, false}) {
        SCOPED_TRACE(spoiler);
        g_boxes.clear();
        EXPECT_EQ(Upload("夕焼けの塔", spoiler), IDOK);
        EXPECT_EQ(rulesShown, "*rules of posting");
        // First the question with title and mark, then the server's answer.
        ASSERT_EQ(g_boxes.size(), 2u);
        EXPECT_EQ(g_boxes[0].caption, "確認");
        EXPECT_EQ(g_boxes[0].text, std::string("夕焼けの塔\r\n") +
                                       (spoiler ? "ネタバレ属性：あり" : "ネタバレ属性：なし") +
                                       "\r\nこの内容でアップロードしてもよろしいですか？");
        EXPECT_EQ(g_boxes[1].caption, "お知らせ");
        // The code 100 and the line end are stripped from the reply; only its text is shown.
        EXPECT_EQ(g_boxes[1].text, "thank you");
        const RecordedRequest post = Posts().back();
        // Each part holds a file name first and its content second, so plain fields are read
        // through second.
        EXPECT_EQ(post.parts.at("secret").second, spoiler ? "1" : "0");
        EXPECT_EQ(post.parts.at("comment").second, "夕焼けの塔");
        EXPECT_EQ(post.parts.at("ss").first, "ss0001.png") << "the base name only";
        EXPECT_EQ(post.parts.at("ss").second, "picture bytes");
    }
}

TEST_F(ScreenshotUploadTest, ATitleIsNeededAndCutAt140Characters)
{
    // Without a title the dialog complains and stays, and the cancel that follows gives -1.
    EXPECT_EQ(Upload("", false), -1);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "タイトルを入力して下さい。");
    EXPECT_TRUE(Posts().empty());

    std::string title;
    // Two-byte and one-byte characters alternate, so a limit counted in bytes would cut elsewhere.
    // The first 140 characters are 70 of each, 70 * 2 + 70 = 210 bytes.
    for (int i = 0; i < 141; ++i)
        title += i % 2 == 0 ? "あ" : "a";
    // Answering No lets the test read the title out of the question without posting anything.
    g_answer = IDNO;
    EXPECT_EQ(Upload(title, false), -1) << "No keeps the dialog; the player cancels";
    // The title is the first line of the question, so everything before the first \r is compared.
    EXPECT_EQ(g_boxes.back().text.substr(0, g_boxes.back().text.find('\r')), title.substr(0, 70 * 2 + 70))
        << "the 141st character was never typed";
    EXPECT_TRUE(Posts().empty());
}

TEST_F(ScreenshotUploadTest, RefusalsAndFailuresEndInAMessage)
{
    struct Case {
        const char* name;
        CannedReply rules;
        CannedReply upload;
        INT_PTR result;
        std::string caption;
        std::string text;
    };
    // Trouble with the rules ends in -1 before anything is sent, and a page without a star is
    // shown whole, with its 400. Once the picture has been sent the result is IDOK even if the
    // server refuses: 201 shows its text without the code, while 99, below 100, is treated like a
    // lost connection.
    const Case cases[] = {
        {"rules without a star", {"400 closed"}, {"100 ok\n"}, -1, "エラー", "400 closed"},
        {"no rules", {"", CannedReply::Delivery::Truncated}, {"100 ok\n"}, -1, "エラー", kConnectionFailedText},
        {"refused", {"*rules"}, {"201 too large\n"}, IDOK, "エラー", "too large"},
        {"no answer", {"*rules"}, {"", CannedReply::Delivery::Truncated}, IDOK, "エラー", kConnectionFailedText},
        {"below 100", {"*rules"}, {"99 odd\n"}, IDOK, "エラー", kConnectionFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_boxes.clear();
        server.Answer("/info/ss_regulation.php", c.rules);
        server.Answer("/info/ss_upload.php", c.upload);
        EXPECT_EQ(Upload("title", false), c.result);
        // Stops here on an empty list, since back() on it would be undefined.
        ASSERT_FALSE(g_boxes.empty());
        EXPECT_EQ(g_boxes.back().caption, c.caption);
        EXPECT_EQ(g_boxes.back().text, c.text);
        if (c.result == -1) {
            EXPECT_EQ(g_boxes.size(), 1u) << "nothing asked, nothing sent";
        }
    }
}

} // namespace
