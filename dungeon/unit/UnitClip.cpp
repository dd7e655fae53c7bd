/*
 * Keeps a unit's clip clock: StartClip resets the state, then AdvanceClip adds each time step,
 * calls the frame callback and ends an unlooped clip once its time reaches clipLength.
 */
#include "dungeon/unit/BattleUnit.h"

void CBtUnit::StartClip(const char* clip, bool loop, double startTime, UnitFrameCallback frame, UnitEndCallback end)
{
    playingClip = clip != nullptr ? clip : "";
    clipLoop = loop;
    clipStart = startTime;
    clipTime = startTime;
    clipLength = 0.0;
    clipStopped = false;
    clipAsked = true;
    frameCallback = frame;
    endCallback = end;
    ++clipGeneration;
}

bool CBtUnit::ClipStopped() const { return playingClip.empty() || clipStopped; }

void CBtUnit::AdvanceClip(double dt)
{
    if (ClipStopped() || !(dt > 0))
        return;
    const uint64_t generation = clipGeneration;
    clipTime += dt;
    if (frameCallback != nullptr)
        frameCallback(*this, dt);
    // A callback that started another clip has ended this one.
    if (generation != clipGeneration || clipLoop || clipTime < clipLength)
        return;
    // Set before the end callback, so a clip started inside it is not marked stopped.
    clipStopped = true;
    if (endCallback != nullptr)
        endCallback(*this);
}
