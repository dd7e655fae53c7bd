#include "script/GlobalWord.h"

#include <cstdio>
#include <cstring>

#include "engine/system/Log.h"
#include "script/VariableStore.h"

namespace {

constexpr size_t kBufferSize = 4096;
constexpr int kNumberLimit = 100000000;

// Writes the word into `word` (kBufferSize bytes); false for an unknown number.
bool FormatWord(int number, char* word)
{
    const char* variable = number == 0 ? "Result" : number == 1 ? "Code" : nullptr;
    if (variable == nullptr) {
        LogPrintf("GetGlobalWord: error. no(%d)", number);
        word[0] = '\0';
        return false;
    }
    std::snprintf(word, kBufferSize, "%d", GetVar(variable));
    return true;
}

// Appends what fits of `text` to the result, keeping room for the terminator.
void Append(char* result, size_t* length, const char* text, size_t count)
{
    const size_t room = kBufferSize - 1 - *length;
    if (count > room)
        count = room;
    std::memcpy(result + *length, text, count);
    *length += count;
}

} // namespace

const char* GetGlobalWord(const char* text)
{
    static char result[kBufferSize];
    size_t length = 0;
    if (text != nullptr) {
        for (const char* mark; (mark = std::strchr(text, '#')) != nullptr;) {
            Append(result, &length, text, static_cast<size_t>(mark - text));
            // Digits are single-byte characters, so the number ends at the
            // first byte that is not one. A long run stops growing the
            // number (every number above 1 is unknown anyway).
            const char* digit = mark + 1;
            int number = 0;
            for (; *digit >= '0' && *digit <= '9'; ++digit)
                if (number < kNumberLimit)
                    number = number * 10 + (*digit - '0');
            char word[kBufferSize];
            FormatWord(number, word);
            Append(result, &length, word, std::strlen(word));
            text = digit;
        }
        Append(result, &length, text, std::strlen(text));
    }
    result[length] = '\0';
    return result;
}

const char* GetGlobalWordByNumber(int number)
{
    static char word[kBufferSize];
    FormatWord(number, word);
    return word;
}
