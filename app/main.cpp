// Reads the command line and hands over to the game's entry point.
//   --data DIR     the program folder with the game's assets
//   --headless     no window: a fixed time step, ends after --frames N
//   --frames N     frames to run headless (120 unless given)
//   --input FILE   scripted keyboard and mouse events for a headless run
//   --screenshot OUT.png   a headless run writes its last frame there
//   --seed N       the random numbers' seed (headless: 0, windowed: the clock)
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramParts.h"
#include "platform/os/UserFolders.h"
#include "platform/qt/QtScreen.h"
#include "shell/InputReplay.h"
#include "shell/RunOptions.h"
#include "shell/WinMain.h"

namespace {

// A headless run without --frames plays this many.
const int kDefaultHeadlessFrames = 120;

void PrintUsage()
{
    std::fprintf(stderr,
                 "usage: tamaro [--data DIR] [--headless] [--frames N] [--input FILE] [--screenshot OUT.png]"
                 " [--seed N]\n");
}

bool ParseFrames(const char* text, int* frames)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 100000000)
        return false;
    *frames = static_cast<int>(value);
    return true;
}

bool ParseSeed(const char* text, uint32_t* seed)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || text[0] == '-' || errno == ERANGE || value > UINT32_MAX)
        return false;
    *seed = static_cast<uint32_t>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    RunOptions options;
    bool scripted = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
            if (!ParseFrames(argv[++i], &options.frames)) {
                std::fprintf(stderr, "tamaro: --frames takes a whole number from 1 up\n");
                return 2;
            }
        } else if (std::strcmp(arg, "--seed") == 0 && hasValue) {
            uint32_t seed = 0;
            if (!ParseSeed(argv[++i], &seed)) {
                std::fprintf(stderr, "tamaro: --seed takes a whole number from 0 to 4294967295\n");
                return 2;
            }
            options.seed = seed;
        } else if (std::strcmp(arg, "--input") == 0 && hasValue) {
            std::vector<ScriptedInput> events;
            std::string error;
            if (!LoadInputScript(argv[++i], &events, &error)) {
                std::fprintf(stderr, "tamaro: %s: %s\n", argv[i], error.c_str());
                return 2;
            }
            SetScriptedInput(std::move(events));
            scripted = true;
        } else if (std::strcmp(arg, "--screenshot") == 0 && hasValue) {
            options.screenshotPath = argv[++i];
            scripted = true;
        } else if (std::strcmp(arg, "--data") == 0 && hasValue) {
            platform::SetProgramFolder(argv[++i]);
        } else {
            PrintUsage();
            return 2;
        }
    }
    if (scripted && !options.headless) {
        std::fprintf(stderr, "tamaro: --input and --screenshot belong to a --headless run\n");
        return 2;
    }
    if (!options.headless && !platform::StartScreen()) {
        std::fprintf(stderr, "tamaro: no display to open the game window on; running headless\n");
        options.headless = true;
    }
    if (options.headless && options.frames == 0)
        options.frames = kDefaultHeadlessFrames;
    g_RunOptions = options;

    InstallProgramParts();

    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += std::string(i > 1 ? " " : "") + argv[i];
    const int result = WinMain(nullptr, nullptr, commandLine.data(), 1);
    platform::StopScreen();
    return result;
}
