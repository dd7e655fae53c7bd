#include "shell/staffroll/StaffRollClock.h"

#include <algorithm>

namespace {
constexpr double kFastForward = 10.0;
// A music step longer than this is a jump (a new track, a seek), not play.
constexpr uint32_t kLongestMusicStepMs = 1000;
// The position the music player reports may stand still for a few frames
// while it plays; up to this much wall-clock time is made up by its next step.
constexpr double kLongestStallMs = 250.0;
} // namespace

void StaffRollClock::Advance(double stepSeconds, bool fast, uint32_t music)
{
    const uint32_t played = music - m_lastMusic;
    const bool musicRuns = music > m_lastMusic && played <= kLongestMusicStepMs;
    m_lastMusic = music;
    const double wall = std::max(stepSeconds, 0.0) * 1000.0;
    if (fast) {
        m_now += wall * kFastForward;
        m_ahead = 0.0;
    } else if (musicRuns) {
        m_now += std::max(played - m_ahead, 0.0);
        m_ahead = 0.0;
    } else {
        m_now += wall;
        m_ahead = std::min(m_ahead + wall, kLongestStallMs);
    }
}
