/*
 * Turns each rescue operation into a GET request and reads the reply as tokens: a numeric code
 * first, 100 for success, then name and value pairs. The record functions build their query with
 * Format, send it through Request and read the result with ParseRescueRecord. RequestGameServer
 * hands out the raw text instead.
 */
#include "shell/RescueExchange.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/net/ServerReply.h"
#include "engine/system/Log.h"
#include "core/InfoServer.h"

namespace {

constexpr size_t kRescueReplyLimit = 1023;
constexpr int kSuccess = 100;

// An empty reply gives -1 and a first token that is no number gives 0, so neither can pass for
// success.
int FirstCode(const std::string& reply)
{
    const std::vector<std::string> tokens = SplitReplyTokens(reply);
    return tokens.empty() ? -1 : std::atoi(tokens[0].c_str());
}

// The reply of the page, or false after logging the failure.
bool Request(const char* page, const std::string& query, std::string* reply)
{
    if (InfoServerGet(page, query.c_str(), reply, kRescueReplyLimit))
        return true;
    LogPrintf("%s error.", page);
    return false;
}

void LogResultError(const char* page, const std::string& reply)
{
    LogPrintf("%s result error. \"%s\"", page, reply.c_str());
}

// Search and query: a code from 101 to 199 means nothing was found.
bool RequestRecord(const char* page, const std::string& query, RescueRecord* record)
{
    std::string reply;
    if (!Request(page, query, &reply))
        return false;
    const int code = FirstCode(reply);
    // A success code without an id is no result; it falls through to the test below, where 100 <=
    // 100 gets it logged. A code of 150 returns false without a log line.
    if (code == kSuccess && ParseRescueRecord(record, reply))
        return true;
    if (code <= kSuccess || code >= 200)
        LogResultError(page, reply);
    return false;
}

// Formats with fewer than five %d work because snprintf ignores surplus arguments. The longest
// query, PostRescue's, has 34 characters of text and five numbers of at most 11 each: 89, well
// within the buffer.
std::string Format(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return text;
}

} // namespace

const char* RequestGameServer(const char* page, const char* query)
{
    // Static so that the returned pointer outlives the call.
    static std::string reply;
    const char* name = page != nullptr ? page : "";
    if (!InfoServerGet(page, query, &reply, kRescueReplyLimit)) {
        LogPrintf(" %s error.", name);
        reply.clear();
    } else if (FirstCode(reply) != kSuccess) {
        // A reply with another code is logged but still returned, so the script can read the code.
        LogPrintf(" %s result error. \"%s\"", name, reply.c_str());
    }
    return reply.c_str();
}

bool ParseRescueRecord(RescueRecord* record, const std::string& reply)
{
    const struct {
        const char* name;
        int RescueRecord::*field;
    } kFields[] = {
        {"id", &RescueRecord::id},         {"flag", &RescueRecord::flag},     {"stage", &RescueRecord::stage},
        {"floor", &RescueRecord::floor},   {"player", &RescueRecord::player}, {"enemy", &RescueRecord::enemy},
        {"boss", &RescueRecord::boss},
    };
    const std::vector<std::string> tokens = SplitReplyTokens(reply);
    bool hasId = false;
    // The reply "100 id=7 flag=2" gives the tokens 100, id, 7, flag, 2: the code matches no name
    // and is skipped, then id becomes 7 and flag 2. Fields the reply does not name keep their
    // values, and a repeated name takes its last value.
    for (size_t i = 0; i < tokens.size(); ++i) {
        for (const auto& field : kFields) {
            if (tokens[i] != field.name)
                continue;
            // A name in last place has no value to read.
            if (i + 1 == tokens.size())
                return hasId;
            // Stepping i here consumes the value, so a value that happens to spell a field name is
            // not read as one.
            record->*field.field = std::atoi(tokens[++i].c_str());
            hasId = hasId || field.field == &RescueRecord::id;
            break;
        }
    }
    return hasId;
}

bool CollectRescue(int id, int flag)
{
    const char page[] = "rescue/collect.html";
    std::string reply;
    if (!Request(page, Format("id=%d&flag=%d", id, flag), &reply))
        return false;
    if (FirstCode(reply) == kSuccess)
        return true;
    LogResultError(page, reply);
    return false;
}

int PostRescue(const RescueRecord& record)
{
    const char page[] = "rescue/post.html";
    std::string reply;
    if (!Request(page,
                 Format("stage=%d&floor=%d&player=%d&enemy=%d&boss=%d", record.stage, record.floor, record.player,
                        record.enemy, record.boss),
                 &reply))
        return 0;
    // A separate record, since only the id is wanted; a success reply without one counts as a
    // failure.
    RescueRecord posted;
    if (FirstCode(reply) == kSuccess && ParseRescueRecord(&posted, reply))
        return posted.id;
    LogResultError(page, reply);
    return 0;
}

bool SearchRescue(int stage, int floor, int boss, RescueRecord* record)
{
    return RequestRecord("rescue/search.html", Format("stage=%d&floor=%d&boss=%d", stage, floor, boss), record);
}

bool QueryRescue(int id, RescueRecord* record) { return RequestRecord("rescue/query.html", Format("id=%d", id), record); }

int BTL_RescueIDtoEnemyRace(int id)
{
    RescueRecord record;
    return QueryRescue(id, &record) ? record.enemy : 0;
}
