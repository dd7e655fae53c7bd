// The floor's message log: lines of battle text shown in a five-line panel
// at the bottom of the screen. A line stays 5 s, then leaves over 2 s by
// sliding up, only the oldest shown line at a time; a sixth line pushes the
// oldest out at once. The newest kMaxLines lines are kept.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class D3DFont;
class OverlaySink;

class BattleLog {
public:
    static constexpr size_t kMaxLines = 2000;
    static constexpr size_t kShownLines = 5;
    static constexpr double kLineTime = 5.0;
    static constexpr double kLeaveTime = 2.0;

    BattleLog() = default;
    // Releases the font and closes the menu log window, which lists the lines.
    ~BattleLog();
    BattleLog(const BattleLog&) = delete;
    BattleLog& operator=(const BattleLog&) = delete;

    // Drops any font and takes the shared panel font; false when it cannot be made.
    bool CreateFont();
    void AddLine(const char* text);
    void Update(double dt);
    // Nothing without a font or a line left to show.
    void Draw();
    void Draw(OverlaySink& sink);

    std::deque<std::string> lines; // oldest first
    std::deque<double> timers;     // seconds each line still waits, one per line
    D3DFont* font = nullptr;
    size_t first = 0;              // the oldest line still shown
    double scroll = 0.0;           // seconds the line at `first` has been leaving
};

// Formats with wvsprintfA (at most 1,024 bytes) and adds the line.
void AddBattleLog(BattleLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
