#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/DataPath.h"
#include "engine/Lock.h"
#include "engine/Product.h"
#include "platform/os/Files.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/Module.h"

int g_LogEnabled = 1;
int g_LogFirstLine = 1;

namespace {

constexpr int kLineBufferSize = 4096;
constexpr int kMaxLineLength = 4092;
constexpr int kCutLineLength = 4091;

// Built on first use, so that code running before main() can log too.
CRITICAL_SECTION& LogLock()
{
    static CRITICAL_SECTION section;
    return section;
}

std::FILE* OpenLogFile(const char* mode)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s.log", kProductKey);
    const std::string path = GetDocumentsFile(name);
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr && platform::CreateFolders(platform::ParentFolder(path)))
        file = std::fopen(path.c_str(), mode);
    return file;
}

// The game's text is CP932; the file on disk is UTF-8 like every other text
// file of the user's.
void WriteLogLine(const char* line, size_t length)
{
    ScopedLock lock(LogLock());
    OutputDebugStringA(line);
    std::FILE* file = OpenLogFile(g_LogFirstLine ? "wb" : "ab");
    if (file == nullptr)
        return;
    const std::string utf8 = platform::Cp932ToUtf8(std::string_view(line, length));
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    std::fclose(file);
    // Only a file that was really started afresh ends the first line: while
    // it cannot be opened, a later line must still not append to an old run.
    g_LogFirstLine = 0;
}

} // namespace

void LogPrintf(const char* format, ...)
{
    if (!g_LogEnabled)
        return;
    char line[kLineBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int formatted = std::vsnprintf(line, kMaxLineLength + 1, format, arguments);
    va_end(arguments);

    int length = formatted;
    if (formatted < 0)
        length = 0;
    else if (formatted > kMaxLineLength)
        length = kCutLineLength;
    line[length++] = '\r';
    line[length++] = '\n';
    line[length] = '\0';
    WriteLogLine(line, static_cast<size_t>(length));
}

void LogStartFile()
{
    ScopedLock lock(LogLock());
    if (std::FILE* file = OpenLogFile("wb"))
        std::fclose(file);
    g_LogFirstLine = 1;
}
