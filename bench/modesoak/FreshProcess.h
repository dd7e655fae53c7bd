// A round part played in a process that has played nothing else: this
// program started again with kFreshOption and the part's name. The fresh
// process plays the lead-in and then the part kFreshPasses times; the first
// pass pays what only the mode's own first visit warms (its files, its
// shaders), which the part in a later round no longer pays.
#pragma once

#include <string>
#include <vector>

#include "bench/SoakWindow.h"
#include "bench/modesoak/RoundParts.h"

constexpr const char* kFreshOption = "--fresh-part";
constexpr int kFreshPasses = 3;

struct FreshFigures {
    std::vector<SoakPart> passes; // the passes after the first
    SoakPart title;               // the lead-in's title: memory and live objects
};

// Plays the part in a fresh process. False, with *error, when the process
// failed.
bool MeasureFresh(const RoundPart& part, FreshFigures* figures, std::string* error);

// The fresh process's work: plays, prints its figures on stdout and answers
// the exit status.
int PlayFreshPart(const std::string& name);
