/*
 * Takes a server's text reply apart, either as a result code, message and key/value pairs, or as a
 * flat list of words.
 */
#include "engine/net/ServerReply.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The line starting at `start`, without its CR or LF; `start` moves past it.
std::string NextLine(const std::string& text, size_t& start)
{
    const size_t end = text.find_first_of("\r\n", start);
    const size_t stop = end == std::string::npos ? text.size() : end;
    std::string line = text.substr(start, stop - start);
    // Skips the whole run of CR and LF, so CRLF counts as one break and blank lines between pairs
    // vanish. A reply that begins with a line break still yields an empty first line, and so -1.
    start = text.find_first_not_of("\r\n", stop);
    if (start == std::string::npos)
        start = text.size();
    return line;
}

} // namespace

int ParseServerReply(const std::string& reply, std::string* message, ReplyPairs* pairs)
{
    size_t at = 0;
    std::string first = NextLine(reply, at);
    const size_t tokenStart = first.find_first_not_of(' ');
    if (tokenStart == std::string::npos)
        return -1;
    const size_t tokenEnd = first.find(' ', tokenStart);
    // A first token without leading digits gives 0, not -1.
    const long value = std::strtol(first.substr(tokenStart, tokenEnd - tokenStart).c_str(), nullptr, 10);
    const int code = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    if (message != nullptr)
        *message = tokenEnd == std::string::npos ? "" : first.substr(tokenEnd + 1);
    if (pairs == nullptr)
        return code;
    pairs->clear();
    while (at < reply.size() && pairs->size() < kMaxReplyPairs) {
        const std::string line = NextLine(reply, at);
        // "==key=a=b" gives key "key" and value "a=b"; "key=" gives an empty value, and "=value"
        // is skipped. Repeated keys are all kept, in reply order.
        const size_t keyStart = line.find_first_not_of('=');
        const size_t equals = keyStart == std::string::npos ? std::string::npos : line.find('=', keyStart);
        if (equals == std::string::npos)
            continue;
        pairs->emplace_back(line.substr(keyStart, equals - keyStart), line.substr(equals + 1));
    }
    return code;
}

std::vector<std::string> SplitReplyTokens(const std::string& reply)
{
    constexpr char kSeparators[] = " =\t\r\n";
    std::vector<std::string> tokens;
    size_t at = reply.find_first_not_of(kSeparators);
    while (at != std::string::npos) {
        const size_t end = reply.find_first_of(kSeparators, at);
        tokens.push_back(reply.substr(at, end - at));
        // When the last word ends the text, end is npos and this search returns npos too, ending
        // the loop.
        at = reply.find_first_not_of(kSeparators, end);
    }
    return tokens;
}
