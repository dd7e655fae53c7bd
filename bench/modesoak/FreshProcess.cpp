#include "bench/modesoak/FreshProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "bench/modesoak/PartPlay.h"

extern char** environ;

namespace {

// Each figure a line on stdout, tagged apart from what else comes there.
constexpr const char* kFigure = "fresh-part";

// Runs this program with the arguments; its stdout, and whether it exited
// with status 0.
bool RunSelf(const std::string& first, const std::string& second, std::string* output)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string arguments[] = {self, first, second};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output->append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The live objects' names as long as the program runs.
const char* KeptName(const std::string& name)
{
    static std::set<std::string> names;
    return names.insert(name).first->c_str();
}

} // namespace

bool MeasureFresh(const RoundPart& part, FreshFigures* figures, std::string* error)
{
    std::string output;
    const bool ran = RunSelf(kFreshOption, part.name, &output);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, what, name;
        words >> tag >> what;
        if (tag != kFigure)
            continue;
        if (what == "error") {
            std::getline(words >> std::ws, *error);
            return false;
        }
        if (what == "pass") {
            SoakPart& pass = figures->passes.emplace_back();
            words >> pass.cpuSeconds >> pass.frames;
        } else if (what == "rss") {
            words >> figures->title.residentMegabytes;
        } else if (what == "live" && words >> name) {
            words >> figures->title.live.emplace_back(KeptName(name), 0).second;
        }
    }
    if (!ran || figures->passes.size() != kFreshPasses - 1) {
        *error = "the fresh process of " + part.name + " failed";
        return false;
    }
    return true;
}

int PlayFreshPart(const std::string& name)
{
    const RoundPart* part = FindRoundPart(name);
    if (part == nullptr) {
        std::fprintf(stderr, "no round part %s\n", name.c_str());
        return 2;
    }
    std::vector<const RoundPart*> plan = {&LeadIn()};
    plan.resize(1 + kFreshPasses, part);
    std::vector<SoakPart> figures;
    std::string error;
    if (!PlayParts(plan, &figures, &error)) {
        std::printf("%s error the fresh process of %s: %s\n", kFigure, name.c_str(), error.c_str());
        return 1;
    }
    const SoakPart& title = figures[0];
    std::printf("%s rss %.3f\n", kFigure, title.residentMegabytes);
    for (const auto& [live, count] : title.live)
        std::printf("%s live %s %.0f\n", kFigure, live, count);
    for (size_t pass = 2; pass < figures.size(); ++pass)
        std::printf("%s pass %.9f %ld\n", kFigure, figures[pass].cpuSeconds, figures[pass].frames);
    return 0;
}
