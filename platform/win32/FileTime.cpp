/*
 * Converts between file times, calendar fields and local-zone readings. The public functions join
 * the two halves of a FILETIME into one signed tick count or build a FILETIME from one, and shift
 * between the 1601 and 1970 epochs so that the C library can do the calendar and zone work. Null
 * arguments give FALSE and leave the output untouched.
 */
#include "platform/win32/FileTime.h"

#include <time.h>

#include <cstdint>

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
// The 11644473600 seconds from 1601 to 1970, times kTicksPerSecond.
constexpr int64_t kUnixEpochTicks = 116444736000000000; // 1970-01-01 in file-time ticks

int64_t TicksOf(const FILETIME& time)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME FileTimeOf(int64_t ticks)
{
    const uint64_t bits = static_cast<uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}

// The local zone's offset from UTC at that moment, in seconds.
int64_t LocalOffsetAt(time_t moment)
{
    struct tm local {};
    // A moment the C library cannot break down counts as UTC.
    if (localtime_r(&moment, &local) == nullptr)
        return 0;
    return local.tm_gmtoff;
}

} // namespace

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    if (fileTime == nullptr || systemTime == nullptr || TicksOf(*fileTime) < 0)
        return FALSE;
    const int64_t ticks = TicksOf(*fileTime) - kUnixEpochTicks;
    int64_t seconds = ticks / kTicksPerSecond;
    int64_t rest = ticks % kTicksPerSecond;
    // Division truncates toward zero, so a time before 1970 can leave a negative rest. One tick
    // before 1970 gives seconds 0 and rest -1, which become -1 and 9999999, that is 23:59:59.999.
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    const time_t moment = static_cast<time_t>(seconds);
    struct tm parts {};
    if (gmtime_r(&moment, &parts) == nullptr)
        return FALSE;
    *systemTime = SYSTEMTIME{static_cast<WORD>(parts.tm_year + 1900), static_cast<WORD>(parts.tm_mon + 1),
                             static_cast<WORD>(parts.tm_wday),      static_cast<WORD>(parts.tm_mday),
                             static_cast<WORD>(parts.tm_hour),      static_cast<WORD>(parts.tm_min),
                             static_cast<WORD>(parts.tm_sec),       static_cast<WORD>(rest / 10000)};
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime)
{
    if (systemTime == nullptr || fileTime == nullptr || systemTime->wMonth < 1 || systemTime->wMonth > 12 ||
        systemTime->wDay < 1 || systemTime->wDay > 31 || systemTime->wHour > 23 || systemTime->wMinute > 59 ||
        systemTime->wSecond > 59 || systemTime->wMilliseconds > 999 || systemTime->wYear < 1601)
        return FALSE;
    struct tm parts {};
    parts.tm_year = systemTime->wYear - 1900;
    parts.tm_mon = systemTime->wMonth - 1;
    parts.tm_mday = systemTime->wDay;
    parts.tm_hour = systemTime->wHour;
    parts.tm_min = systemTime->wMinute;
    parts.tm_sec = systemTime->wSecond;
    // timegm takes the fields as UTC whatever the local zone is; the weekday of the input is not
    // consulted.
    const int64_t seconds = timegm(&parts);
    *fileTime = FileTimeOf(seconds * kTicksPerSecond + kUnixEpochTicks + systemTime->wMilliseconds * 10000LL);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime)
{
    if (fileTime == nullptr || localFileTime == nullptr)
        return FALSE;
    const int64_t ticks = TicksOf(*fileTime);
    // The offset is looked up for the file's own moment, not for today, so daylight saving is
    // applied by date. At UTC+9 the result is 324000000000 ticks larger.
    const time_t moment = static_cast<time_t>((ticks - kUnixEpochTicks) / kTicksPerSecond);
    *localFileTime = FileTimeOf(ticks + LocalOffsetAt(moment) * kTicksPerSecond);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime)
{
    if (localFileTime == nullptr || fileTime == nullptr)
        return FALSE;
    const int64_t ticks = TicksOf(*localFileTime);
    const time_t guess = static_cast<time_t>((ticks - kUnixEpochTicks) / kTicksPerSecond);
    // The offset of the moment the local time names: guessed from the local
    // reading, then taken again at the corrected moment.
    const int64_t first = LocalOffsetAt(guess - static_cast<time_t>(LocalOffsetAt(guess)));
    *fileTime = FileTimeOf(ticks - first * kTicksPerSecond);
    return TRUE;
}
