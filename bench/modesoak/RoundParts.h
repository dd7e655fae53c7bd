// The mode soak's round, in parts a player crosses on the sample game: each
// part starts on the sample menu and ends on it again, so that a part can be
// played in any process that has reached the menu, after any other part or
// after nothing but the start-up title and a new game.
#pragma once

#include <string>
#include <vector>

#include "shell/InputScript.h"

struct RoundPart {
    std::string name;
    // Keys and clicks, frames counted from the part's first.
    std::vector<ScriptedInput> events;
    int frames = 0;
    // What the part prints (script lines, log lines and message boxes), in
    // this order: regular expressions over the UTF-8 text. A part that did
    // not really play its modes misses one.
    std::vector<std::string> printed;
    // The frame, counted from the part's first, at which the title has shown
    // for kTitleShown frames; -1 for a part without the title.
    int titleShown = -1;
    // Whether the part saves a game to a player slot that was empty.
    bool savesToNewSlot = false;
};

// How long the title shows before its resident memory is taken, at
// start-up and in the round.
constexpr int kTitleShown = 60;

// From the program's first frame: the start-up title, a new game begun from
// it and its greeting closed. Its title frame is the title of a process that
// has played nothing else.
const RoundPart& LeadIn();

// The round's parts in the order the round plays them.
const std::vector<RoundPart>& RoundParts();

// The part of that name; null when there is none.
const RoundPart* FindRoundPart(const std::string& name);
