// File times (100 ns steps since 1601, UTC) and their calendar form, in UTC
// or the local time zone.
#pragma once

#include "platform/win32/Clock.h"
#include "platform/win32/FileApi.h"

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);
