/*
 * Formats each message into a stack buffer and passes it to the current sink, an atomic pointer
 * that is never null.
 */
#include "platform/os/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {
namespace {

void WriteToStderr(const char* line) { std::fprintf(stderr, "%s\n", line); }

std::atomic<PlatformLogSink> g_sink{WriteToStderr};

} // namespace

void SetPlatformLogSink(PlatformLogSink sink) { g_sink = sink != nullptr ? sink : WriteToStderr; }

void PlatformLog(const char* format, ...)
{
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    // Cuts longer messages to 1023 bytes plus the terminator.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    g_sink.load()(line);
}

} // namespace platform
