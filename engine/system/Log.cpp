#include "engine/system/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/files/DataFile.h"
#include "engine/files/DataPath.h"
#include "engine/system/Lock.h"
#include "engine/system/PreviousLog.h"
#include "engine/system/Product.h"
#include "platform/os/PathResolver.h"
#include "platform/os/TextEncoding.h"
#include "platform/win32/FileApi.h"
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

// The log is kAssetUserFile: "Tamaro.log" in the documents sub-folder. Before
// the path table is installed there is no log file, only debugger output.
bool GetLogPath(char* path)
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s.log", kProductKey);
    return BuildDataPath(path, kAssetUserFile, name) != nullptr;
}

std::FILE* OpenLogFile(const char* mode)
{
    char path[MAX_PATH];
    if (!GetLogPath(path))
        return nullptr;
    MakeSureDirectoryPathExists(path);
    return std::fopen(platform::ResolveGamePath(path).c_str(), mode);
}

// Whether this process has kept the log it found (the last run's) as
// "Tamaro.log.1", and whether lines written before the run's log start went
// to a file of their own (which that start then empties, not keeps).
bool g_previousKept = false;
bool g_earlyLines = false;

// Moves the log the last run left to "Tamaro.log.1", replacing the one
// before it. Under the log lock.
void KeepPreviousLog(const char* path)
{
    const std::string current = platform::ResolveGamePath(path);
    const std::string previous = current + kPreviousLogSuffix;
    if (std::rename(current.c_str(), previous.c_str()) != 0 && errno != ENOENT)
        OutputDebugStringA("Log: the last run's log could not be kept\r\n");
    g_previousKept = true;
}

// The game's text is CP932; the file on disk is UTF-8 like every other text
// file of the user's.
void WriteLogLine(const char* line, size_t length)
{
    ScopedLock lock(LogLock());
    OutputDebugStringA(line);
    // A line before the run's log start must not wipe the last run's log.
    char path[MAX_PATH];
    if (g_LogFirstLine && !g_previousKept && GetLogPath(path)) {
        KeepPreviousLog(path);
        g_earlyLines = true;
    }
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
    char path[MAX_PATH];
    if (GetLogPath(path)) {
        // The last run's log is what the player needs after a crash: it is
        // kept one generation back, in place of the one before it. A file
        // of this run's own early lines is not a run's log.
        if (!g_earlyLines)
            KeepPreviousLog(path);
        g_earlyLines = false;
        WriteDataFile(path, nullptr, 0);
    }
    g_LogFirstLine = 1;
}

std::string PreviousLogPath()
{
    char path[MAX_PATH];
    return GetLogPath(path) ? platform::ResolveGamePath(path) + kPreviousLogSuffix : std::string();
}
