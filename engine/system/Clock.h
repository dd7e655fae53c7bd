// The game clock in seconds. Headless runs and tests switch to a manual clock
// that moves only when told, so that frame steps are reproducible.
#pragma once

double GetClockSeconds();

void UseManualClock(double startSeconds);
void AdvanceManualClock(double seconds);
void UseRealClock();
