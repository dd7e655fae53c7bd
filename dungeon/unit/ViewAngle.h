// How a directional sprite shows its facing: the displayed yaw kept off the
// axes and diagonals, and the clip digit and mirroring that the angle between
// that yaw and the camera's selects by the sprite's number of drawn sides.
#pragma once

#include <cstdint>

// The yaw a sprite is drawn with (radians), from the previously displayed
// angle and the unit's yaw (both radians). A yaw near an axis or a diagonal
// moves one or two degrees off it, to the side the previous angle was on.
float SnapViewYaw(float previous, float yaw);

struct DirectionalView {
    int digit;
    int mirror; // 1 mirrored, 0 not, -1 leave as it was
};

// The clip digit and mirroring of a view angle in degrees (0 .. 360) for a
// sprite of `directionCount` drawn sides.
DirectionalView ChooseDirectionalView(int32_t directionCount, double angle);

// (displayed yaw - camera yaw) in degrees, into 0 .. 360.
double ViewAngleDegrees(float displayedYaw, float cameraYaw);
