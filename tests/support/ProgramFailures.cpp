/*
 * Searches a program's output line by line for known failure patterns, with exceptions for lines a
 * test expects. RunCheckedTool captures a command's output in a temporary file and passes it
 * through the same check. Expected patterns are matched against the line as written, failure
 * patterns against its lower-case copy.
 */
#include "tests/support/ProgramFailures.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <vector>

#include "platform/os/TextEncoding.h"
#include "tests/ProgramFailurePatterns.h"
#include "tests/support/platform/TempFolder.h"

namespace {

// Any of the patterns; built once, as every run of a suite is checked.
const std::regex& Failure()
{
    static const std::regex failure = [] {
        std::string alternatives;
        // Each pattern gets its own group so that a bar inside it stays contained: x and y give
        // "(?:x)|(?:y)".
        for (const char* pattern : kProgramFailurePatterns)
            alternatives += (alternatives.empty() ? "(?:" : "|(?:") + std::string(pattern) + ")";
        return std::regex(alternatives);
    }();
    return failure;
}

// The patterns are written in lower case and the game's lines come in any.
std::string LowerCase(std::string line)
{
    for (char& c : line) {
        // Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay intact.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return line;
}

} // namespace

testing::AssertionResult ShowsNoFailure(const std::string& text, const std::string& what,
                                        std::initializer_list<const char*> expected)
{
    std::vector<std::regex> allowed;
    // Converted to UTF-8 to match the text being searched.
    for (const char* line : expected)
        allowed.emplace_back(platform::Cp932ToUtf8(line));
    std::vector<bool> seen(allowed.size(), false);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        bool wasExpected = false;
        for (size_t i = 0; i < allowed.size(); ++i) {
            // No early exit: one line may satisfy several expected patterns, and each needs its
            // mark.
            if (std::regex_search(line, allowed[i]))
                seen[i] = wasExpected = true;
        }
        // An expected line skips this check even if it also matches a failure pattern.
        if (!wasExpected && std::regex_search(LowerCase(line), Failure()))
            return testing::AssertionFailure() << what << " holds \"" << line << "\":\n" << text;
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i])
            return testing::AssertionFailure() << what << " lacks the expected \""
                                               << platform::Cp932ToUtf8(expected.begin()[i]) << "\":\n" << text;
    }
    return testing::AssertionSuccess();
}

int RunCheckedTool(const std::string& command, std::initializer_list<const char*> expected)
{
    TempFolder out;
    // Standard error is redirected after standard output, so both land in the file.
    const int status = WEXITSTATUS(std::system((command + " > '" + out.File("output.txt") + "' 2>&1").c_str()));
    const std::string output = out.Read("output.txt");
    // A non-fatal check, so the output can still be printed and the status returned.
    EXPECT_TRUE(ShowsNoFailure(output, "the output of " + command, expected));
    // A failed run says why in the test's output.
    if (status != 0)
        std::fputs(output.c_str(), stderr);
    return status;
}
