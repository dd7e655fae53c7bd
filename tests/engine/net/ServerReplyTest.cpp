/*
 * Checks how ParseServerReply splits a text reply into a leading number, the message after it and
 * the key=value lines below.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/net/ServerReply.h"

namespace {

TEST(ServerReplyTest, CodeMessageAndPairs)
{
    struct Case {
        std::string reply;
        int code;
        std::string message;
        ReplyPairs pairs;
    };
    // A pair is split at its first '=', so "url=a=b" gives the value "a=b". Lines without '=' or
    // with an empty key are dropped, and a number too big for an int stops at 2147483647.
    const Case cases[] = {
        {"100 OK\nnickname=tama\nrank=3\n", 100, "OK", {{"nickname", "tama"}, {"rank", "3"}}},
        {"100 OK\r\nnickname=tama\r\nrank=3\r\n", 100, "OK", {{"nickname", "tama"}, {"rank", "3"}}},
        {"201 failed here\nurl=a=b\n", 201, "failed here", {{"url", "a=b"}}},
        {"  100 OK\n\nno pair\n=key=v\nempty=\n", 100, "OK", {{"key", "v"}, {"empty", ""}}},
        {"100OK", 100, "", {}},
        {"100", 100, "", {}},
        {"abc def", 0, "def", {}},
        {"99999999999999 big", 2147483647, "big", {}},
        {"", -1, "", {}},
        {"   \n100 OK", -1, "", {}},
    };
    for (const Case& c : cases) {
        // Old contents must be replaced, not added to; for code -1 the outputs are not checked.
        std::string message = "stale";
        ReplyPairs pairs{{"stale", "pair"}};
        EXPECT_EQ(ParseServerReply(c.reply, &message, &pairs), c.code) << c.reply;
        if (c.code != -1) {
            EXPECT_EQ(message, c.message) << c.reply;
            EXPECT_EQ(pairs, c.pairs) << c.reply;
        }
    }
}

TEST(ServerReplyTest, KeepsTheFirst128Pairs)
{
    std::string reply = "100 OK\n";
    for (int i = 0; i < 200; ++i)
        reply += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    ReplyPairs pairs;
    // The message pointer may be null. Of k0 to k199, k0 to k127 remain.
    EXPECT_EQ(ParseServerReply(reply, nullptr, &pairs), 100);
    ASSERT_EQ(pairs.size(), 128u);
    EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"k127", "127"}));
}

} // namespace
