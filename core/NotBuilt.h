// Subsystems that are not built yet are reached through stand-ins that do
// nothing and say so once in the log.
#pragma once

// Logs "not built yet: NAME" the first time a name is reported in this log.
void LogNotBuilt(const char* name);

// A fresh log starts: report every name again.
void ForgetNotBuiltReports();
