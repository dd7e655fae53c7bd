// Feeds bytes to the server-reply parser: never more than 128 pairs, and
// keys and values never hold a line break; nor are words split at the
// separators ever empty or hold one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/net/ServerReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string message;
    ReplyPairs pairs;
    ParseServerReply(reply, &message, &pairs);
    if (pairs.size() > kMaxReplyPairs || message.find_first_of("\r\n") != std::string::npos)
        std::abort();
    for (const auto& [key, value] : pairs)
        if (key.find_first_of("\r\n=") != std::string::npos || value.find_first_of("\r\n") != std::string::npos)
            std::abort();
    ParseServerReply(reply, nullptr, nullptr);
    for (const std::string& token : SplitReplyTokens(reply))
        if (token.empty() || token.find_first_of(" =\t\r\n") != std::string::npos)
            std::abort();
    return 0;
}
