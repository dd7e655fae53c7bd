/*
 * Measures a round part in a second run of this same program and carries the figures back as text.
 * The parent side starts that run and reads the tagged lines of its output; the child side plays
 * the plan and prints them. Both share the tag and the order of the words after it, so a change to
 * a printed line needs the same change in the reader.
 */
#include "bench/modesoak/FreshProcess.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "bench/RunSelf.h"
#include "bench/modesoak/PartPlay.h"

namespace {

// Each figure a line on stdout, tagged apart from what else comes there.
constexpr const char* kFigure = "fresh-part";

// The live objects' names as long as the program runs.
const char* KeptName(const std::string& name)
{
    // A set's nodes stay in place as it grows, so a pointer handed out earlier stays good; a
    // repeated name gives the same pointer.
    static std::set<std::string> names;
    return names.insert(name).first->c_str();
}

} // namespace

bool MeasureFresh(const RoundPart& part, FreshFigures* figures, std::string* error)
{
    std::string output;
    const bool ran = RunSelf({kFreshOption, part.name}, &output);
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
    // Three passes are played and two reported, so another count means lost lines. Passes are
    // appended, so figures must come in empty.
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
    // Index 0 is the lead-in and 1 the warming pass, which leaves 2 and 3 to report.
    for (size_t pass = 2; pass < figures.size(); ++pass)
        std::printf("%s pass %.9f %ld\n", kFigure, figures[pass].cpuSeconds, figures[pass].frames);
    return 0;
}
