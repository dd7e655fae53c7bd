// The whole program run headless in a home of its own (config and data
// folders under `home`), for the replay tests that look at its last frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>

#include "platform/os/PngFile.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/ProgramFailures.h"
#include "tests/support/platform/TempFolder.h"

// A replay input among the test fixtures.
inline std::string ReplayInput(const std::string& name)
{
    return std::string(TAMARO_FIXTURES_DIR) + "/replay/" + name;
}

// Runs `frames` frames with the extra `options` ("--seed 7 --input FILE")
// and writes the last frame to `screenshot`. Fails when the program failed,
// or when what it printed or its log shows one of the failures every run is
// checked for. With `output`, it also gets what the program printed and
// logged (its debug output, in UTF-8), a failed run's too.
inline ::testing::AssertionResult RunProgram(const TempFolder& home, int frames, const std::string& options,
                                            const std::string& screenshot, std::string* output = nullptr)
{
    const std::string printed = home.File("output.txt");
    const std::string command = "TAMARO_DEBUG_OUTPUT=1 XDG_CONFIG_HOME='" + home.File("config") +
                                "' XDG_DATA_HOME='" + home.File("data") + "' '" TAMARO_PROGRAM
                                "' --headless --frames " + std::to_string(frames) + " " + options +
                                " --screenshot '" + screenshot + "' > '" + printed + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = home.Read("output.txt");
    if (output != nullptr)
        *output = text;
    if (status != 0)
        return ::testing::AssertionFailure() << "the program ended with " << status << ":\n" << text;
    if (::testing::AssertionResult clean = ShowsNoFailure(text, "the output"); !clean)
        return clean;
    const std::string log = "data/SorawataWorks/Tamaro/Tamaro.log";
    if (!std::filesystem::exists(home.File(log)))
        return ::testing::AssertionFailure() << "the program left no log:\n" << text;
    return ShowsNoFailure(home.Read(log), "the log");
}

// RunProgram, reading the last frame back; fails too when the program left
// no picture.
inline ::testing::AssertionResult RunToLastFrame(const TempFolder& home, int frames, const std::string& options,
                                                platform::RgbaImage* picture, std::string* output = nullptr)
{
    const std::string shot = home.File("last.png");
    if (::testing::AssertionResult ran = RunProgram(home, frames, options, shot, output); !ran)
        return ran;
    if (!platform::ReadPngFile(shot, picture))
        return ::testing::AssertionFailure() << "the program left no picture";
    return ::testing::AssertionSuccess();
}

// A replay among the fixtures run with seed 7 in a home of its own, as
// RunToLastFrame runs it.
inline ::testing::AssertionResult RunSeededReplay(const std::string& replay, int frames, platform::RgbaImage* picture,
                            std::string* output = nullptr)
{
    TempFolder home;
    return RunToLastFrame(home, frames, "--seed 7 --input '" + ReplayInput(replay) + "'", picture, output);
}

// True when the lines are printed in this order (each a regular expression
// in the source's CP932; the program prints UTF-8).
inline ::testing::AssertionResult PrintedInOrder(const std::string& output, std::initializer_list<const char*> lines)
{
    size_t from = 0;
    for (const char* line : lines) {
        std::smatch match;
        const std::string rest = output.substr(from);
        const std::string printed = platform::Cp932ToUtf8(line);
        if (!std::regex_search(rest, match, std::regex(printed)))
            return ::testing::AssertionFailure() << "\"" << printed << "\" is not printed after:\n"
                                                 << output.substr(0, from);
        from += static_cast<size_t>(match.position(0) + match.length(0));
    }
    return ::testing::AssertionSuccess();
}
