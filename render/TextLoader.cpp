/*
 * Splits a text into tokens in place while an untouched copy keeps the line breaks. Load passes
 * the file's bytes to ParseText, which makes a writable buffer, gets the first token from SetText
 * and gives it to the subclass's ParseKeyword; that pulls the rest with NextToken. Tokens point
 * into the buffer and are invalid once ParseText returns. Buffer and copy share offsets, which is
 * how comments and error lines find their place.
 */
#include "render/TextLoader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/files/DataFile.h"
#include "engine/system/Log.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Strings.h"

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

bool IsSeparator(char c, const char* separators)
{
    // strchr also finds the terminating zero, so without the first test the skipping loop in
    // SplitToken would run past the end of the text.
    return c != '\0' && std::strchr(separators, c) != nullptr;
}

// Ends the text before a lead byte that lost its trail byte to a cut.
void DropCutCharacter(char* text)
{
    // Walks from the start because a CP932 trail byte can have the same value as a lead byte, so
    // the last byte alone does not tell which it is.
    char* last = nullptr;
    for (char* p = text; *p != '\0'; p = CharNextA(p))
        last = p;
    if (last != nullptr && last[1] == '\0' && IsDBCSLeadByte(static_cast<BYTE>(*last)))
        *last = '\0';
}

// A line ends at "\r\n", "\r" or "\n"; returns the start of the next line,
// or null when the line starting at `line` is the last. Trail bytes of CP932
// are never '\r' or '\n', so the bytes can be searched directly.
const char* NextLine(const char* line)
{
    const char* end = std::strpbrk(line, "\r\n");
    if (end == nullptr)
        return nullptr;
    return end + ((end[0] == '\r' && end[1] == '\n') ? 2 : 1);
}

} // namespace

char* SplitToken(char* start, const char* separators, char** position)
{
    char* p = start != nullptr ? start : *position;
    *position = nullptr;
    if (p == nullptr)
        return nullptr;
    // CharNextA steps over whole characters, so a trail byte is not mistaken for a separator or a
    // quote.
    while (IsSeparator(*p, separators))
        p = CharNextA(p);
    if (*p == '\0')
        return nullptr;

    char* token = p;
    if (*p == '"') {
        // The token starts behind the opening quote and the closing one is overwritten with zero,
        // so "" gives an empty token, not null.
        token = ++p;
        while (*p != '\0' && *p != '"')
            p = CharNextA(p);
    } else {
        while (*p != '\0' && !IsSeparator(*p, separators))
            p = CharNextA(p);
    }
    // At the text's first zero the position lands on the second one, so the
    // next call ends the stream without reading further.
    *p = '\0';
    *position = p + 1;
    return token;
}

CTextLoader::CTextLoader(const char* className) : m_className(className) {}

CTextLoader::~CTextLoader() = default;

void CTextLoader::ReportError(const char* line)
{
    LogPrintf("%s", line);
}

const char* CTextLoader::GetSeparators() const
{
    // Runs of separators are skipped together: "1,,2" gives two tokens, with no empty one between
    // them.
    return ", \t\r\n";
}

bool CTextLoader::IsComment(const char* token) const
{
    return token != nullptr && token[0] == '/' && token[1] == '/';
}

bool CTextLoader::IsKeyword(const char* token) const
{
    return token != nullptr && token[0] == '@';
}

bool CTextLoader::IsNumberStart(const char* token) const
{
    return token != nullptr && ((token[0] >= '0' && token[0] <= '9') || token[0] == '+' || token[0] == '-');
}

bool CTextLoader::IsNumberChar(const char* token) const
{
    return IsNumberStart(token) || (token != nullptr && token[0] == '.');
}

bool CTextLoader::Load(const char* path)
{
    DWORD size = 0;
    void* bytes = ReadDataFile(path, &size, 0, nullptr);
    if (bytes == nullptr || size == 0) {
        // Also releases a block that came with size 0; LocalFree accepts null.
        LocalFree(bytes);
        return false;
    }
    // Set before parsing so that errors reported meanwhile name this file.
    m_filePath = path;
    const bool parsed = ParseText(static_cast<const char*>(bytes), size);
    LocalFree(bytes);
    return parsed;
}

bool CTextLoader::ParseText(const char* bytes, size_t length)
{
    // Two spare zeros: a token that reaches the end of the text has its own zero written on the
    // first, and the scan position then rests on the second.
    std::vector<char> working(length + 2, '\0');
    std::memcpy(working.data(), bytes, length);
    char* first = SetText(working.data(), length);
    const bool parsed = ParseKeyword(first);
    // The buffer dies with this function, so the pointers into it are dropped. The copy stays, and
    // with a null token CurrentLine counts to its end.
    m_workingText = nullptr;
    m_token = nullptr;
    m_scanPosition = nullptr;
    return parsed;
}

char* CTextLoader::SetText(char* text, size_t length)
{
    // Must be taken before the first split, which may already overwrite a line break.
    m_textCopy.assign(text, text + length);
    m_textCopy.resize(length + 2, '\0');
    m_workingText = text;
    m_commentLine = 0;
    m_unget = 0;
    m_token = SkipComments(SplitToken(text, GetSeparators(), &m_scanPosition));
    return m_token;
}

char* CTextLoader::NextToken()
{
    // Push-back returns m_token without scanning, so a null at the end of the text is repeated as
    // well.
    if (m_unget) {
        m_unget = 0;
        return m_token;
    }
    m_token = SkipComments(SplitToken(nullptr, GetSeparators(), &m_scanPosition));
    return m_token;
}

int CTextLoader::UngetToken()
{
    // A flag, not a count: two calls in a row still repeat the token once.
    m_unget = 1;
    return 1;
}

size_t CTextLoader::NextLineStart(size_t offset)
{
    // Comments come in text order: resume from the line found last time
    // rather than walking every line from the start again.
    if (m_commentLine > offset)
        m_commentLine = 0;
    const char* text = m_textCopy.data();
    // m_commentLine stays at or before the line holding the offset. For "a\n// b\nc" and offset 2,
    // the first pass moves it to 2 and the second finds the next line at 7, which is returned.
    while (const char* next = NextLine(text + m_commentLine)) {
        if (offset < static_cast<size_t>(next - text))
            return next - text;
        m_commentLine = next - text;
    }
    return npos;
}

char* CTextLoader::SkipComments(char* token)
{
    while (token != nullptr && IsComment(token)) {
        const size_t next = NextLineStart(token - m_workingText);
        if (next == npos)
            return nullptr;
        // Restarts at the next line, so the comment's remaining words and any quotes in it are not
        // split into tokens.
        token = SplitToken(m_workingText + next, GetSeparators(), &m_scanPosition);
    }
    return token;
}

int CTextLoader::CurrentLine() const
{
    if (m_textCopy.empty())
        return 1;
    // With no token the offset is the largest size_t, so the loop passes every line break.
    const size_t offset = m_token != nullptr ? static_cast<size_t>(m_token - m_workingText) : npos;
    int line = 1;
    for (const char* next = NextLine(m_textCopy.data()); next != nullptr; next = NextLine(next)) {
        if (offset < static_cast<size_t>(next - m_textCopy.data()))
            break;
        ++line;
    }
    return line;
}

void ReportLoadError(CTextLoader* loader, const char* format, ...)
{
    char message[4096];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    // vsnprintf returns the length the full message needed, so a value of 4096 or more means it
    // was cut, possibly in the middle of a double-byte character.
    if (length < 0)
        message[0] = '\0';
    else if (static_cast<size_t>(length) >= sizeof(message))
        DropCutCharacter(message);

    char line[8192];
    const int lineLength = std::snprintf(line, sizeof(line), "%s: error: file(%s): line(%d): %s",
                                         loader->ClassName().c_str(), loader->FilePath().c_str(),
                                         loader->CurrentLine(), message);
    if (lineLength >= static_cast<int>(sizeof(line)))
        DropCutCharacter(line);
    loader->ReportError(line);
}
