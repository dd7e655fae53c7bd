// The staff roll's clock, in milliseconds since the roll began. It follows
// the music while the music advances, so lines keep in step with it; while
// the music is stopped, paused or starts over it runs on wall-clock time,
// ten times as fast while the player fast-forwards. It never goes back.
#pragma once

#include <cstdint>

class StaffRollClock {
public:
    explicit StaffRollClock(uint32_t musicAtStart) : m_lastMusic(musicAtStart) {}

    void Advance(double stepSeconds, bool fast, uint32_t music);
    double Now() const { return m_now; }

private:
    double m_now = 0.0;
    uint32_t m_lastMusic;
    // Wall-clock time added while the music stood still, which the music's
    // next step makes up for (bounded, so a long pause is not made up).
    double m_ahead = 0.0;
};
