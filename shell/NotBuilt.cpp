/*
 * Logs each name once until the names are forgotten; one mutex guards the set of names already
 * reported.
 */
#include "shell/NotBuilt.h"

#include <mutex>
#include <set>
#include <string>

#include "engine/Log.h"

namespace {

std::mutex g_mutex;
std::set<std::string> g_reported;

} // namespace

void LogNotBuilt(const char* name)
{
    {
        // The inner block drops the lock before the log call.
        std::lock_guard lock(g_mutex);
        if (!g_reported.insert(name).second)
            return;
    }
    LogPrintf("not built yet: %s", name);
}

void ForgetNotBuiltReports()
{
    std::lock_guard lock(g_mutex);
    g_reported.clear();
}
