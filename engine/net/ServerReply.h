// The servers' reply format: a first line of a decimal result code, a space
// and a message, then one "key=value" line per pair. Lines end with LF or
// CRLF.
#pragma once

#include <string>
#include <utility>
#include <vector>

using ReplyPairs = std::vector<std::pair<std::string, std::string>>;

constexpr int kReplySuccess = 100;
constexpr size_t kMaxReplyPairs = 128;

// The result code (its leading digits), or -1 when the reply has no first
// token. The message and the first 128 pairs are stored when asked for; a
// key runs to the line's first "=" (leading "=" skipped), the value to the
// line's end, and lines without "=" are skipped.
int ParseServerReply(const std::string& reply, std::string* message, ReplyPairs* pairs);

// The reply's words as the game pages read them: separated by space, "=",
// tab, CR and LF, empty words dropped.
std::vector<std::string> SplitReplyTokens(const std::string& reply);
