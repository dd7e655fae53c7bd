// The command-line options of the tools that take one dungeon floor: a
// whole number in a range, and "--seed S", "--stage N", "--floor F" and
// "--data DIR" (the program folder).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/os/UserFolders.h"

inline bool ParseInt(const char* text, long long low, long long high, long long* value)
{
    char* end = nullptr;
    *value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && *value >= low && *value <= high;
}

struct FloorChoice {
    long long seed = -1;
    long long stage = -1;
    long long floor = -1;

    bool Complete() const { return seed >= 0 && stage >= 0 && floor >= 1; }
};

enum class OptionRead { NotMine, Taken, Bad };

// Reads the floor option at argv[*i] with its value and moves *i past it.
inline OptionRead ReadFloorOption(int argc, char** argv, int* i, FloorChoice* choice)
{
    if (*i + 1 >= argc)
        return OptionRead::NotMine;
    const char* name = argv[*i];
    const char* value = argv[*i + 1];
    bool good = true;
    if (std::strcmp(name, "--seed") == 0)
        good = ParseInt(value, 0, UINT32_MAX, &choice->seed);
    else if (std::strcmp(name, "--stage") == 0)
        good = ParseInt(value, 0, INT32_MAX, &choice->stage);
    else if (std::strcmp(name, "--floor") == 0)
        good = ParseInt(value, 1, INT32_MAX, &choice->floor);
    else if (std::strcmp(name, "--data") == 0)
        platform::SetProgramFolder(value);
    else
        return OptionRead::NotMine;
    *i += 1;
    return good ? OptionRead::Taken : OptionRead::Bad;
}
