#include "tests/support/platform/GoldenImage.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::string Environment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// $TAMARO_GOLDEN_OUT/golden-actual. Without the variable (a test program run
// by hand, perhaps from the source tree) the build folder the tests were
// configured with stands in, never the current directory.
std::string ActualPictureFolder()
{
    std::string out = Environment("TAMARO_GOLDEN_OUT", "");
    if (out.empty())
        out = reinterpret_cast<const char*>(TAMARO_GOLDEN_OUT_DEFAULT);
    return out + "/golden-actual";
}

} // namespace

::testing::AssertionResult MatchesGolden(const platform::RgbaImage& actual, const std::string& name, int tolerance)
{
    const std::string golden = Environment("TAMARO_GOLDEN_DIR", "tests/golden") + "/" + name + ".png";
    if (Environment("TAMARO_UPDATE_GOLDEN", "") == "1") {
        if (!platform::WritePngFile(golden, actual))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "wrote " << golden;
    }

    platform::RgbaImage expected;
    std::string problem;
    if (!platform::ReadPngFile(golden, &expected)) {
        problem = "no reference picture " + golden + " (TAMARO_UPDATE_GOLDEN=1 writes it)";
    } else if (expected.width != actual.width || expected.height != actual.height) {
        problem = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
                  std::to_string(expected.width) + "x" + std::to_string(expected.height);
    } else {
        int differing = 0;
        for (size_t i = 0; i < actual.pixels.size(); ++i) {
            if (std::abs(actual.pixels[i] - expected.pixels[i]) <= tolerance)
                continue;
            if (differing++ == 0) {
                const size_t pixel = i / 4;
                problem = "first difference at (" + std::to_string(pixel % actual.width) + ", " +
                          std::to_string(pixel / actual.width) + ") channel " + std::to_string(i % 4) + ": " +
                          std::to_string(actual.pixels[i]) + ", expected " + std::to_string(expected.pixels[i]);
            }
        }
        if (differing == 0)
            return ::testing::AssertionSuccess();
        problem += " (" + std::to_string(differing) + " channels beyond " + std::to_string(tolerance) + ")";
    }
    const std::string folder = ActualPictureFolder();
    std::filesystem::create_directories(folder);
    const std::string written = folder + "/" + name + ".png";
    platform::WritePngFile(written, actual);
    return ::testing::AssertionFailure() << name << ": " << problem << "; actual picture in " << written;
}
