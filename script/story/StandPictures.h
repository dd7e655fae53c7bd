// Standing pictures: picture layers of kind kLayerStand named after their
// pictures ("s_..."), placed at fixed stage positions, moved, replaced and
// faded by _stand.
#pragma once

class CLayer;

struct StandPosition {
    float x, y;  // fractions of the game area from its top left: the picture's feet
    float scale; // times the layout scale
    int priority;
};

// Indexed by position code; code 1 keeps the current place.
constexpr int kStandPositionCount = 9;
constexpr int kStandKeepPlace = 1;
extern const StandPosition StandPositions[kStandPositionCount];

// A name with a code puts, moves or replaces that picture; an empty name
// with code 1 clears the stage in one dissolve. Negative seconds are 0.3.
void _stand(const char* name, int code, double fadeSeconds, int ease);
// The layer shown (or moved, or left alone), null when none.
CLayer* SetStandPicture(const char* name, int code, double seconds, int ease);
// Dissolves the scene as drawn now into what is drawn beneath it over the time.
void FadeCapture(double seconds);
