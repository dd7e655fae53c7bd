// The whole program run headless in a home of its own (config and data
// folders under `home`), for the replay tests that look at its last frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <string>

#include "platform/os/PngFile.h"
#include "platform/os/TextEncoding.h"
#include "tests/support/platform/TempFolder.h"

// A replay input among the test fixtures.
inline std::string ReplayInput(const std::string& name)
{
    return std::string(TAMARO_FIXTURES_DIR) + "/replay/" + name;
}

// Runs `frames` frames with the extra `options` ("--seed 7 --input FILE")
// and reads the last frame back; false when the program failed or left no
// picture. With `output`, it also gets what the program printed and logged
// (its debug output, in UTF-8), a failed run's too.
inline bool RunToLastFrame(const TempFolder& home, int frames, const std::string& options,
                           platform::RgbaImage* picture, std::string* output = nullptr)
{
    const std::string shot = home.File("last.png");
    const std::string printed = home.File("output.txt");
    const std::string command = std::string(output != nullptr ? "TAMARO_DEBUG_OUTPUT=1 " : "") +
                                "XDG_CONFIG_HOME='" + home.File("config") + "' XDG_DATA_HOME='" + home.File("data") +
                                "' '" TAMARO_PROGRAM "' --headless --frames " + std::to_string(frames) + " " +
                                options + " --screenshot '" + shot + "' > '" + printed + "' 2>&1";
    const bool ran = std::system(command.c_str()) == 0;
    if (output != nullptr) {
        std::ifstream in(printed, std::ios::binary);
        output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return ran && platform::ReadPngFile(shot, picture);
}

// A replay among the fixtures run with seed 7 in a home of its own, as
// RunToLastFrame runs it.
inline bool RunSeededReplay(const std::string& replay, int frames, platform::RgbaImage* picture,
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
