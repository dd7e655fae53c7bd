// Plays the dungeon stage as the player would, one 1/60 s frame at a time:
// each player turn it holds the keys of one step toward the exit, or turns
// to an enemy beside it or a creature in the way and presses the attack key,
// through the input object the turn loop reads. Every turn becomes one
// transcript line: the player's cell, the action and the message-log lines
// of that turn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/DIApplication.h"

// The sample's stage script for one dungeon floor, as the bot needs it:
// the player armed as a new game arms it, the floor loaded and peopled, the
// exit placed on a random free cell, the first phase prepared and the stage
// begun. False when the stage cannot be loaded.
bool BeginDungeonFloor(int stage, int floor);

struct BotOutcome {
    bool ended = false; // the stage handed a result back within the turns
    int32_t result = 0; // "BtlResult"
    int32_t param = 0;  // "BtlParam"
    int turns = 0;      // the player's actions
    std::string failure; // why there is no result
};

class FloorBot {
public:
    // Installs its input object as g_DIApplication; the previous one comes
    // back at the end.
    FloorBot();
    ~FloorBot();
    FloorBot(const FloorBot&) = delete;
    FloorBot& operator=(const FloorBot&) = delete;

    // Runs frames until the stage ends or the player would act a turn more
    // than maxTurns; each transcript line (UTF-8) goes to emit when its
    // turn is over. A frame is the scene's update with the given step, or
    // runFrame's work when one is given (a soak run that also draws).
    BotOutcome Play(int maxTurns, const std::function<void(const std::string&)>& emit,
                    const std::function<void(double)>& runFrame = nullptr);

    struct Intent {
        enum Kind { Wait, Move, Face, Attack } kind = Wait;
        int32_t direction = 0;
    };

private:
    void HoldKeysFor(const Intent& intent);
    void NextInputFrame();
    std::string NewLogLines();

    DIApplication m_input{};
    DIApplication* m_saved;
    size_t m_logSeen = 0;
};
