// Feeds bytes to the puzzle-stage cleaner and parser, with no name table:
// every name is unknown, so the parse runs through all of its sections.
#include <cstdint>
#include <string>
#include <string_view>

#include "dungeon/puzzle/PuzzleStage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string cleaned = CleanPuzzleText(std::string_view(reinterpret_cast<const char*>(data), size));
    PuzzleStage stage;
    std::string error;
    ParsePuzzleStage(&stage, cleaned, "fuzz.txt", &error);
    return 0;
}
