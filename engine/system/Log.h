// The program log: one printf-like call per line, written to the debugger
// output and to "Tamaro.log" in the documents folder.
#pragma once

// Lines are written only while this is set (1 at start).
extern int g_LogEnabled;
// Set while the next line must start the file afresh instead of appending.
extern int g_LogFirstLine;

// Formats one line (at most 4,092 characters; a longer one is cut to 4,091),
// appends "\r\n" and writes it under the log lock. Safe from any thread.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Starts this run's log: the file is emptied now, and the next line replaces
// it too (a run that logs nothing leaves an empty file, not the last run's).
void LogStartFile();
