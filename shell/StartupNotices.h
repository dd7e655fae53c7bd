// What the player is told when start-up finds the game's files missing or
// damaged: a line in the log and on the terminal, and a message box.
#pragma once

#include <string>

// The exit code of a start that found no game to play.
constexpr int kExitNoGameData = 1;
// The exit code of a start that could not take the single-instance lock for
// a reason other than a running copy.
constexpr int kExitNoInstanceLock = 1;

// No "bmp.pak" in the program folder (a Linux path): the wrong folder was
// given, or none. The box is shown only when the game has a screen.
void ReportMissingGameData(const std::string& programFolder);

// The single-instance lock (a Linux path) could not be taken: what failed and
// the system's error. It is told before the log is opened, so it goes to the
// terminal and, with a screen, a message box.
void ReportInstanceLockFailure(const std::string& path, const std::string& failure);

// An archive (its CP932 file name) could not be mounted, and with it every
// archive after it: the game goes on without their pictures.
void ReportDamagedArchive(const std::string& archive);
