// The frame's input as the story scene reads it: keys by DirectInput code,
// pad buttons, and a timer that turns a held code into repeats.
#pragma once

#include <cstdint>

// Held this frame and not the frame before; false for codes above 255 or
// without input devices.
bool IsKeyPressed(int code);
bool IsKeyDown(int code);
// Pad buttons 0..127; false above.
bool IsPadButtonDown(int button);
bool IsPadButtonPressed(int button);
// The key or pad button bound to an input action, newly pressed or held.
bool IsActionKeyPressed(int action);
bool IsActionPadPressed(int action);
bool IsActionPadDown(int action);
// The pad's stick, and 9/10 of its range (at least 1).
int PadStickX();
int PadStickY();
int PadStickThreshold();
bool IsMouseButtonPressed(int button);
bool IsMouseButtonDown(int button);
// Wheel movement of the frame, positive away from the player.
int MouseWheel();

// Polls the devices again, so that a press just handled is not seen twice.
void RereadInput();

// Turns a held code into a first press, then repeats after the input
// service's repeat delay and interval.
struct RepeatTimer {
    double remaining = 0.0;
    int32_t lastCode = 0;
    uint8_t firstPress = 0;

    // The code when it fires this frame, else 0.
    int32_t Update(double dt, int32_t code);
};
