/*
 * Keeps a sliding window of typed characters and compares words with its end.
 */
#include "shell/TypedWord.h"

#include <cstring>

#include "platform/win32/Strings.h"

char g_TypedChars[80] = {};

void AppendTypedChar(char c)
{
    if (c == '\0')
        return;
    size_t length = std::strlen(g_TypedChars);
    // At 79 characters the oldest is dropped; moving 79 bytes from index 1 brings the terminator
    // along.
    if (length > 78) {
        std::memmove(g_TypedChars, g_TypedChars + 1, length);
        --length;
    }
    g_TypedChars[length] = c;
    g_TypedChars[length + 1] = '\0';
}

bool CheckTypedWord(const char* word)
{
    if (word == nullptr) {
        g_TypedChars[0] = '\0';
        return false;
    }
    const size_t typed = std::strlen(g_TypedChars);
    const size_t length = std::strlen(word);
    // The length test comes first, or the start would lie before the buffer.
    if (length > typed || lstrcmpiA(g_TypedChars + typed - length, word) != 0)
        return false;
    g_TypedChars[0] = '\0';
    return true;
}
