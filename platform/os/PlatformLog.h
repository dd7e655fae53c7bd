// Failures inside the platform layer (a shader that does not compile, a
// format the driver refuses) reported as single lines. They go to standard
// error until the game installs its log as the sink.
#pragma once

namespace platform {

// The line is UTF-8, without a line end.
using PlatformLogSink = void (*)(const char* line);

// Null restores standard error.
void SetPlatformLogSink(PlatformLogSink sink);

void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
