// The pad stick and the mouse wheel as arrow keys with key repeat, and the
// pad's decide and cancel buttons as Return and Escape, for the title's
// key-driven pointer.
#pragma once

// A step of -1, 0 or +1 on each axis.
struct PadKeyStep {
    int dx = 0;
    int dy = 0;
};

// The repeat timers of the two axes; the first step of a hold waits the key
// repeat delay, later ones the repeat interval.
class PadKeyRepeat {
public:
    PadKeyStep Step(double step);

    double timerX = 0.0;
    double timerY = 0.0;
    bool firstX = true;
    bool firstY = true;
};

// Once a frame: posts the step's arrow keys and the buttons' keys to the
// main window.
void PostPadKeys(double step);
// Back to the state of a fresh run (tests).
void ResetPadKeyRepeat();
