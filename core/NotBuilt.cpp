#include "core/NotBuilt.h"

#include <mutex>
#include <set>
#include <string>

#include "engine/system/Log.h"

namespace {

std::mutex g_mutex;
std::set<std::string> g_reported;

void LogOnce(const char* what, const char* name)
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_reported.insert(std::string(what) + name).second)
            return;
    }
    LogPrintf("%s: %s", what, name);
}

} // namespace

void LogNotBuilt(const char* name) { LogOnce("not built yet", name); }

void LogNotImplemented(const char* name) { LogOnce("not implemented", name); }

void ForgetNotBuiltReports()
{
    std::lock_guard lock(g_mutex);
    g_reported.clear();
}
