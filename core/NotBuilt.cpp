#include "core/NotBuilt.h"

#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "engine/system/Log.h"

namespace {

using Reported = std::set<std::string, std::less<>>;

std::mutex g_mutex;
Reported g_notBuilt;

// Stand-ins run every frame: a name already reported is found without
// making a string.
void LogOnce(Reported& reported, const char* what, const char* name)
{
    {
        std::lock_guard lock(g_mutex);
        if (reported.find(std::string_view(name)) != reported.end())
            return;
        reported.emplace(name);
    }
    LogPrintf("%s: %s", what, name);
}

} // namespace

void LogNotBuilt(const char* name) { LogOnce(g_notBuilt, "not built yet", name); }

void ForgetNotBuiltReports()
{
    std::lock_guard lock(g_mutex);
    g_notBuilt.clear();
}
