/*
 * Sends page requests to the fixture's server, which gives canned replies and records the targets.
 * The tests check how the query string is put together, how a page name becomes a path, and when
 * the client must stay silent. They change the globals and the registry value the client depends
 * on, so they rely on SetUp for their starting state.
 */
#include <gtest/gtest.h>

#include "engine/files/ZFBlock.h"
#include "engine/net/UrlCodec.h"
#include "engine/system/Registry.h"
#include "core/InfoServer.h"
#include "core/Settings.h"
#include "tests/support/OnlineFixture.h"

namespace {

using InfoServerTest = OnlineFixture;

TEST_F(InfoServerTest, QueriesCarryProductVersionAndAccount)
{
    const std::string payload(g_AccountBlock.begin() + kZFHeaderSize, g_AccountBlock.end());
    const std::string account = "&account=" + Base64EncodeForUrl(payload.data(), payload.size());
    EXPECT_EQ(BuildUpdateQuery(), "product=Tamaro_u18&type=release&major=1&minor=0&revision=0" + account);
    g_AdultEdition = 1;
    EXPECT_EQ(BuildUpdateQuery(), "product=Tamaro&type=release&major=1&minor=0&revision=0" + account);
    // A block cut down to its header has no payload, and then the whole "&account=" part is left
    // out instead of being sent empty.
    g_AccountBlock.resize(kZFHeaderSize);
    EXPECT_EQ(BuildUpdateQuery(), "product=Tamaro&type=release&major=1&minor=0&revision=0");
}

TEST_F(InfoServerTest, PagesAreBelowTheProductFolderAndRepliesAreRead)
{
    server.Answer("/info/Tamaro/rescue/query.html", {"100 OK\nid=1\n", CannedReply::Delivery::Chunked});
    server.Answer("/info/login.html", {"100 OK\n"});
    std::string reply;
    EXPECT_TRUE(InfoServerGet("rescue/query.html", "id=1", &reply, 1023));
    EXPECT_EQ(reply, "100 OK\nid=1\n");
    EXPECT_TRUE(InfoServerGet("../login.html", "", &reply, 1023));
    // The field a=b must not show in the target, which is why the third target equals the second.
    EXPECT_TRUE(InfoServerPost("../login.html", {{{"a", "b"}}, {}}, &reply, 1023));
    const auto targets = Targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], "/info/Tamaro/rescue/query.html?" + BuildUpdateQuery() + "&id=1");
    EXPECT_EQ(targets[1], "/info/login.html?" + BuildUpdateQuery()) << "\"../\" climbs out of the product folder";
    EXPECT_EQ(targets[2], targets[1]);
    EXPECT_FALSE(log.Contains("account=")) << "URLs with the account stay out of the log";
}

TEST_F(InfoServerTest, NothingIsSentWithoutNetworkAccountOrAddress)
{
    server.Answer("/info/Tamaro/page", {"100 OK\n"});
    struct Case {
        int network;
        bool account;
        bool address;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{1, true, false}}) {
        // Run again by hand for each case: otherwise the account cleared in the second would still
        // be missing in the third, which must fail for its address alone.
        SetUp();
        g_ConnectNetwork = c.network;
        if (!c.account)
            g_AccountBlock.clear();
        if (!c.address)
            RegRemoveValue("main", "InfoServer");
        std::string reply = "old";
        EXPECT_FALSE(InfoServerGet("page", nullptr, &reply, 1023));
        EXPECT_FALSE(InfoServerPost("page", {}, &reply, 1023));
        EXPECT_EQ(reply, "");
    }
    EXPECT_TRUE(server.Requests().empty());
}

} // namespace
