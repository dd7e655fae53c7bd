/*
 * Sends requests from HttpClient to a LoopbackServer and checks what a caller sees: reply bytes,
 * failures, headers, posted forms, cancellation and status notices. A test registers a canned
 * reply for a path with Answer, opens that path through a client, then compares the bytes read or
 * the requests the server recorded. The fixture's shortened timeouts keep exchanges that never
 * finish from holding up the run. The client count and the cancel switch belong to the whole
 * process, so the tests that use them compare with an earlier count or switch cancelling off
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/system/Clock.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Sync.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NetTimeouts.h"
#include "tests/support/platform/TempFolder.h"

namespace {

using Delivery = CannedReply::Delivery;

class HttpClientTest : public testing::Test {
protected:
    // Reads the reply of a GET, at most `limit` bytes.
    bool Get(const std::string& path, std::string* reply, size_t limit = 1 << 20)
    {
        // Each call uses a client of its own, so nothing carries over between requests. When
        // OpenUrl fails, ReadReply is skipped and `reply` stays as the caller passed it.
        HttpClient client;
        return client.OpenUrl(server.Url(path).c_str(), kFreshRequestFlags) && client.ReadReply(reply, limit);
    }

    // Declared before the server, so the short timeouts are in force before it starts and last
    // until it has been destroyed.
    ShortNetTimeouts timeouts;
    LoopbackServer server;
};

TEST_F(HttpClientTest, RepliesAreReadWholeHoweverTheyArrive)
{
    const std::string body = "100 OK\nnickname=tama\nrank=3\n";
    for (Delivery delivery : {Delivery::Whole, Delivery::Chunked, Delivery::Slow}) {
        server.Answer("/reply", {body, delivery});
        std::string reply;
        EXPECT_TRUE(Get("/reply", &reply)) << static_cast<int>(delivery);
        EXPECT_EQ(reply, body) << static_cast<int>(delivery);
    }
}

TEST_F(HttpClientTest, ReadsStopAtTheLimit)
{
    // Reaching the limit counts as success: of 100000 bytes the first 1023 are kept and the read
    // still returns true.
    server.Answer("/big", {std::string(100000, 'x')});
    std::string reply;
    EXPECT_TRUE(Get("/big", &reply, 1023));
    EXPECT_EQ(reply.size(), 1023u);
}

TEST_F(HttpClientTest, FailedExchangesAreFailures)
{
    struct Case {
        const char* path;
        CannedReply reply;
    };
    // The 500 reply arrives whole and must still fail because of its status. "/missing" is never
    // registered with the server, so its empty reply goes unused.
    const Case cases[] = {
        {"/truncated", {"100 OK\nhalf", Delivery::Truncated}},
        {"/silent", {"", Delivery::Silent}},
        {"/error", {"oops", Delivery::Whole, 500}},
        {"/missing", {}},
    };
    for (const Case& c : cases) {
        if (std::string(c.path) != "/missing")
            server.Answer(c.path, c.reply);
        std::string reply;
        const double start = GetClockSeconds();
        EXPECT_FALSE(Get(c.path, &reply)) << c.path;
        // The bound shows that the silent exchange ends by timeout instead of hanging.
        EXPECT_LT(GetClockSeconds() - start, 3.0) << c.path;
    }
}

TEST_F(HttpClientTest, NothingListeningFailsAndBadUrlsAreRefused)
{
    HttpClient client;
    EXPECT_FALSE(client.OpenUrl("http://127.0.0.1:1/", kFreshRequestFlags));
    EXPECT_FALSE(client.OpenUrl("ftp://127.0.0.1/", kFreshRequestFlags));
    EXPECT_FALSE(client.OpenUrl("file:///etc/passwd", kFreshRequestFlags));
    // Starts at 1 so that the 0 checked below can only have been written by Read, which must set
    // the count even when no request is open.
    DWORD read = 1;
    char byte;
    EXPECT_FALSE(client.Read(&byte, 1, &read));
    EXPECT_EQ(read, 0u);
}

TEST_F(HttpClientTest, ContentLengthIsReported)
{
    server.Answer("/file", {std::string(1234, 'z')});
    HttpClient client;
    ASSERT_TRUE(client.OpenUrl(server.Url("/file").c_str(), kFreshRequestFlags));
    char length[128];
    // Passes the capacity of the buffer in; the length comes back as text, hence the string
    // comparison.
    DWORD size = sizeof length;
    ASSERT_TRUE(client.QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length, &size));
    EXPECT_STREQ(length, "1234");
}

TEST_F(HttpClientTest, FormsArePostedEncodedOrAsMultipart)
{
    server.Answer("/post", {"100 OK\n"});
    TempFolder folder;
    folder.Write("shots/ss001.png", "PNGDATA");
    // A form without files is sent URL-encoded, one with a file as multipart. The space and '&'
    // inside a value must be escaped, or "a b&c" would end the pair early; the double-byte
    // character is escaped byte by byte as %82%A0.
    const HttpForm encoded{{{"name", "a b&c"}, {"value", "\x82\xA0"}}, {}};
    const HttpForm multipart{{{"comment", "x y"}, {"secret", "1"}}, {{"ss", folder.File("shots/ss001.png")}}};
    for (const HttpForm* form : {&encoded, &multipart}) {
        HttpClient client;
        std::string reply;
        EXPECT_TRUE(client.HttpPostForm(server.Url("/post?q=1").c_str(), *form) && client.ReadReply(&reply, 1024));
        EXPECT_EQ(reply, "100 OK\n");
    }
    // The two posts run one after the other, so request 0 is the encoded form and request 1 the
    // multipart one.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/post?q=1");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, "name=a%20b%26c&value=%82%A0");
    // Only the start is compared, because the boundary continues after the dashes.
    EXPECT_EQ(requests[1].contentType.rfind("multipart/form-data; boundary=---------------------------", 0), 0u);
    using Part = std::pair<std::string, std::string>;
    // A part is a pair of file name and content; a plain field has an empty file name.
    EXPECT_EQ(requests[1].parts.at("ss"), (Part{"ss001.png", "PNGDATA"})) << "the base name only";
    EXPECT_EQ(requests[1].parts.at("comment"), (Part{"", "x y"}));
    EXPECT_EQ(requests[1].parts.at("secret"), (Part{"", "1"}));
}

// A file's part is named by the last name of its path, and a double-byte
// character ending in the byte of '\\' (表, ソ, 能, 十) stays part of it.
TEST_F(HttpClientTest, AFilePartIsNamedByTheWholeLastName)
{
    server.Answer("/post", {"100 OK\n"});
    TempFolder folder;
    // The paths handed to the client are CP932, so the folder's UTF-8 path is converted before the
    // case's path is appended.
    const std::string base = platform::Utf8ToCp932(folder.Path());
    // The paths mix both separators. In CP932 表 is the bytes 95 5C, so a search by single bytes
    // would cut inside it and name the part "示.png".
    const struct {
        const char* path;
        const char* filename;
    } cases[] = {
        {"\\shots\\表示.png", "表示.png"},
        {"/ソ/ss十.png", "ss十.png"},
        {"\\能ｶ.png", "能ｶ.png"},
        {"/ｼｮｯﾄ\\a.png", "a.png"},
    };
    for (const auto& c : cases) {
        const std::string path = base + c.path;
        // Drops the leading separator to get a path relative to the folder. The conversion has to
        // come before the replacement below: in UTF-8 a backslash byte is always a real backslash,
        // while in CP932 it may be the second half of a character.
        std::string onDisk = platform::Cp932ToUtf8(std::string(c.path).substr(1));
        std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
        folder.Write(onDisk, "DATA");
        HttpClient client;
        std::string reply;
        EXPECT_TRUE(client.HttpPostForm(server.Url("/post").c_str(), {{}, {{"ss", path}}}) &&
                    client.ReadReply(&reply, 1024))
            << onDisk;
    }
    const auto requests = server.Requests();
    // Must hold before the loop below indexes the requests by case.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(requests[i].parts.at("ss").first, cases[i].filename) << i;
}

TEST_F(HttpClientTest, AMissingFileSendsNothing)
{
    HttpClient client;
    EXPECT_FALSE(client.HttpPostForm(server.Url("/post").c_str(), {{}, {{"ss", "/nonexistent/ss.png"}}}));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, ClientsAreCountedFromAnyThread)
{
    // The count covers the whole process, so the test compares with the value found at the start
    // instead of assuming zero.
    const size_t before = CountHttpClients();
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([] {
            for (int k = 0; k < 50; ++k)
                HttpClient client;
        });
    // Created while the workers may still be making and destroying their 400 clients. After the
    // joins it is the one client left over, and an update lost between threads would show as a
    // wrong count.
    HttpClient mine;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(CountHttpClients(), before + 1);
}

TEST_F(HttpClientTest, CancellingEndsAWaitingRequestAtOnce)
{
    server.Answer("/silent", {"", Delivery::Silent});
    // The delay gives the main thread time to be waiting inside OpenUrl when the cancel comes.
    std::thread canceller([] {
        Sleep(100);
        platform::CancelInternetTransfers(true);
    });
    // Overrides the fixture's short timeouts with 10 seconds, so a return within 2 seconds must
    // come from the cancel and not from a timeout.
    ShortNetTimeouts patient(10000);
    HttpClient client;
    const double start = GetClockSeconds();
    EXPECT_FALSE(client.OpenUrl(server.Url("/silent").c_str(), kFreshRequestFlags));
    EXPECT_LT(GetClockSeconds() - start, 2.0);
    canceller.join();
    // Done after the join, so the thread cannot switch cancelling on again and leave it on for
    // later tests.
    platform::CancelInternetTransfers(false);
}

// The handler is a plain function without access to the test object, so the statuses are collected
// in a global that the test clears first.
std::vector<DWORD> g_notices;
void RecordNotice(HINTERNET, DWORD_PTR, DWORD status, LPVOID, DWORD) { g_notices.push_back(status); }

TEST_F(HttpClientTest, TheStatusHandlerHearsItsOwnClientOnly)
{
    g_notices.clear();
    {
        // Both clients are destroyed at the end of the block, but just one has the handler.
        // Exactly one closing notice is expected; a second would mean that the other client's
        // closing was heard too.
        HttpClient other;
        HttpClient client;
        client.SetStatusHandler(&RecordNotice);
    }
    EXPECT_EQ(g_notices, std::vector<DWORD>{INTERNET_STATUS_HANDLE_CLOSING});
}

} // namespace
