// A billboard that leaves fading copies of itself behind: every interval it
// drops a plain billboard that stays where it was made while its other
// tracks run again over the afterimage lifetime.
#pragma once

#include "render/Billboard.h"

class CBBAfter : public CBillboard {
public:
    using CBillboard::CBillboard;

    // Spawns at most one afterimage per update, however many intervals
    // the step crossed.
    bool Update(double step) override;
    // True also when no copy could be made.
    virtual bool SpawnAfterimage();

    double m_afterimageInterval = 0.0; // seconds; 0 = none
    double m_afterimageLifetime = 0.0;
};
