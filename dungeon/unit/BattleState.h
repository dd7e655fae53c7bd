// Where a fighting unit's status counters and turn bytes lie inside the
// battle-state bytes of its BtStatus, which saves store as they are. The
// bytes are read and written by copy: the packed status may be misaligned.
#pragma once

#include <cstdint>
#include <cstring>

#include "gamedata/BtStatus.h"

// Status counters 0-10: 0 cure-all, then the ailment and boost codes.
enum StatusCounter : int {
    kCounterCureAll = 0,
    kCounterPoison = 1,
    kCounterSleep = 2,
    kCounterConfusion = 3,
    kCounterParalysis = 4,
    kCounterSilence = 5,
    kCounterSlow = 6,
    kCounterHaste = 7,
    kCounterMindReading = 8,
    kCounterAttackUp = 9,
    kCounterDefenceUp = 10,
};
constexpr int kStatusCounterCount = 11;

// The one-byte fields after the counters.
enum TurnByte : int {
    kTurnActionCount = 0,   // actions performed, held at 255
    kTurnLastAction = 1,    // kind of the last action performed
    kTurnHasTurn = 2,       // may act now
    kTurnSkip = 3,          // granted turns still to swallow
    kTurnOffset = 4,        // phase that spreads units of equal speed
    kTurnEnded = 5,         // acted this turn; cleared at the end of the turn
    kTurnSlowPhase = 6,     // turn number modulo 24 when slowness began
    kTurnExtraMove = 7,     // may move once more
    kTurnPendingReaction = 8,
};
constexpr int kTurnByteCount = 9;

constexpr std::size_t kCountersAt = 0;
constexpr std::size_t kTurnBytesAt = kCountersAt + 4 * kStatusCounterCount;
static_assert(kTurnBytesAt + kTurnByteCount < kBattleStateSize - 1, "the last battle-state byte belongs to the status");

inline int32_t GetStatusCounter(const BtStatus& status, int counter)
{
    int32_t value;
    std::memcpy(&value, status.battleState + kCountersAt + 4 * static_cast<std::size_t>(counter), sizeof value);
    return value;
}

inline void SetStatusCounter(BtStatus& status, int counter, int32_t value)
{
    std::memcpy(status.battleState + kCountersAt + 4 * static_cast<std::size_t>(counter), &value, sizeof value);
}

inline uint8_t GetTurnByte(const BtStatus& status, TurnByte field) { return status.battleState[kTurnBytesAt + field]; }
inline void SetTurnByte(BtStatus& status, TurnByte field, uint8_t value) { status.battleState[kTurnBytesAt + field] = value; }

inline void ClearStatusCounters(BtStatus& status)
{
    std::memset(status.battleState + kCountersAt, 0, 4 * kStatusCounterCount);
}
