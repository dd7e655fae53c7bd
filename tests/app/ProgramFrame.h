// The whole program run headless in a home of its own (config and data
// folders under `home`), for the replay tests that look at its last frame.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/PngFile.h"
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
