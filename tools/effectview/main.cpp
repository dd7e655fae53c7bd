// effectview CODE [--value N] [--times LIST] [--model NAME] --out PNG
// [--data DIR]: fires
// the effect kind CODE through a delayed effect (target 10 units ahead,
// parameter 0.5) with the sample's pictures, found as the game finds them,
// and draws it at each time of LIST (seconds, comma-separated, ascending;
// default 0.05,0.15,0.3,0.6,1) into one strip. Prints the sounds and the
// live particles at each time. --model shows the sample model "mesh\NAME"
// at the origin, facing +x, as the boss that breathes fire.
// In place of CODE, --trap TYPE draws a trap marker at the origin, stepped
// as its unit steps it, and --scene TYPE [--speed S] [--size Z] [--density D]
// the scene particles of that type after their pre-warm.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/PakSet.h"
#include "platform/os/UserFolders.h"
#include "tools/common/PrintLog.h"
#include "tools/common/ScratchDocuments.h"
#include "tools/effectview/EffectStrip.h"
#include "tools/common/ProgramData.h"

namespace {

constexpr double kLongestTime = 60.0;
constexpr size_t kMostTimes = 20;

bool ParseNumber(const char* text, double* number)
{
    char* end = nullptr;
    *number = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(*number);
}

bool ParseWhole(const char* text, int* whole)
{
    double number = 0.0;
    if (!ParseNumber(text, &number) || number != std::trunc(number) || std::fabs(number) > 2147483647.0)
        return false;
    *whole = static_cast<int>(number);
    return true;
}

bool ParseTimes(const char* text, std::vector<double>* times)
{
    times->clear();
    std::string rest = text;
    while (!rest.empty() && times->size() < kMostTimes) {
        const size_t comma = rest.find(',');
        double time = 0.0;
        if (!ParseNumber(rest.substr(0, comma).c_str(), &time) || time < 0.0 || time > kLongestTime ||
            (!times->empty() && time < times->back()))
            return false;
        times->push_back(time);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return !times->empty() && rest.empty();
}

bool ParseOptions(int argc, char** argv, EffectStripRequest* request, const char** out)
{
    bool hasCode = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            *out = argv[++i];
        } else if (std::strcmp(argv[i], "--data") == 0 && hasValue) {
            platform::SetProgramFolder(argv[++i]);
        } else if (std::strcmp(argv[i], "--model") == 0 && hasValue) {
            request->model = argv[++i];
        } else if (std::strcmp(argv[i], "--value") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], &request->value))
                return false;
        } else if ((std::strcmp(argv[i], "--trap") == 0 || std::strcmp(argv[i], "--scene") == 0) && hasValue &&
                   !hasCode) {
            request->source = argv[i][2] == 't' ? EffectStripRequest::kTrap : EffectStripRequest::kScene;
            if (!ParseWhole(argv[++i], &request->type))
                return false;
            hasCode = true;
        } else if (std::strcmp(argv[i], "--speed") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], &request->speed))
                return false;
        } else if (std::strcmp(argv[i], "--size") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], &request->size))
                return false;
        } else if (std::strcmp(argv[i], "--density") == 0 && hasValue) {
            if (!ParseNumber(argv[++i], &request->density))
                return false;
        } else if (std::strcmp(argv[i], "--times") == 0 && hasValue) {
            if (!ParseTimes(argv[++i], &request->times))
                return false;
        } else if (!hasCode && ParseWhole(argv[i], &request->code)) {
            hasCode = true;
        } else {
            return false;
        }
    }
    return hasCode && *out != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    EffectStripRequest request;
    const char* out = nullptr;
    if (!ParseOptions(argc, argv, &request, &out)) {
        std::fprintf(stderr, "usage: effectview CODE [--value N] [--times S,S,...] [--model NAME] --out PNG"
                             " [--data DIR]\n"
                             "       effectview --trap TYPE [--times S,S,...] --out PNG [--data DIR]\n"
                             "       effectview --scene TYPE [--speed S] [--size Z] [--density D] [--times S,S,...]"
                             " --out PNG [--data DIR]\n");
        return 2;
    }
    PrintLogOnStandardError();
    ScratchDocuments documents;
    MountProgramData();
    platform::RgbaImage strip;
    std::string report;
    const bool drawn = DrawEffectStrip(request, &strip, &report);
    g_PackSet.CloseAll();
    if (!drawn) {
        std::fprintf(stderr, "effectview: %s\n", report.c_str());
        return 1;
    }
    std::fputs(report.c_str(), stdout);
    if (!platform::WritePngFile(out, strip)) {
        std::fprintf(stderr, "effectview: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
