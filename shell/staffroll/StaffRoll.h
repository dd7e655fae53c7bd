// The staff roll (mode 3): lines in five sizes and pictures rise up the
// screen in step with the roll's clock, fixed pictures fade in and out, and
// at the end (or when the player skips) the screen fades to the background
// colour and the game returns to the mode it came from.
#pragma once

#include <cfloat>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "shell/staffroll/StaffRollClock.h"
#include "shell/staffroll/StaffRollRecords.h"

class D3DFont;
class D3DTexture;

constexpr int kStaffFonts = 5;

struct StaffLine {
    double start = 0.0; // roll time (ms) at which it enters at the bottom
    double end = 0.0;   // roll time at which it has risen two screens
    int32_t font = 0;
    int32_t x = 0;
    std::string text;
};

struct StaffVisual {
    double start = 0.0;
    double end = DBL_MAX;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    int32_t code = 0;
    int32_t x = 0;
    D3DTexture* texture = nullptr; // one reference, held by the roll
};

class CStaffRoll {
public:
    // Makes the five fonts (a failed one stays null) and starts the clock.
    CStaffRoll();
    ~CStaffRoll();
    CStaffRoll(const CStaffRoll&) = delete;
    CStaffRoll& operator=(const CStaffRoll&) = delete;

    // Reads and lays out the named "SSRData" file (kAssetData).
    bool Load(const char* name);
    // Lays out the records into the four lists.
    void Layout(const std::vector<StaffRollRecord>& records);
    // Draws at the clock's time; true when the roll is complete.
    bool Draw();
    // The clock's time, held at the end time.
    double RollTime() const;
    // Complete: past the end time, or with no end time once every line
    // has left the screen.
    bool IsComplete(double time) const;

    std::list<StaffLine> pendingLines;
    std::list<StaffLine> shownLines;
    std::list<StaffVisual> pendingVisuals;
    std::list<StaffVisual> shownVisuals;
    uint32_t startMusicTime;
    double endTime = DBL_MAX;
    StaffRollClock clock;
    D3DFont* fonts[kStaffFonts] = {};
    double lineHeights[kStaffFonts] = {};
};

// The running rolls, the mode to return to, the closing fade (DBL_MAX when
// none runs), whether every roll is complete, and the colours.
extern std::list<std::unique_ptr<CStaffRoll>> g_StaffRolls;
extern int32_t g_StaffRollSavedMode;
extern double g_StaffRollFade;
extern bool g_StaffRollDone;
extern bool g_StaffRollBlack;

// Enters mode 3 with the named roll; false (the mode fades out at once)
// when it cannot be read.
bool BeginStaffRoll(const char* name, bool black);
// Deletes the rolls and returns to the saved mode.
void EndStaffRoll();
void UpdateStaffRoll(double step);
void DrawStaffRoll();
// Installs mode 3's update and draw.
void InstallStaffRollMode();

// The script function.
bool _BeginStaffroll(const char* name, bool black);
