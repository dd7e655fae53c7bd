// The markup of battle log lines and the formatter that resolves it: "$"
// and "@" codes and "/" phrase breaks. In normal play all markup is removed;
// some ornaments mix comic phrases in at the markup points instead.
#pragma once

#include <cstdint>

// Formats like printf (the window system's small printf: integers,
// characters, strings), then resolves the markup. The text stays valid until
// the next call.
const char* FormatBattleMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The display width of a log text: 2 for a double-byte character, 1 for a
// single-byte one; a "$" or "@" code, everything from "[" to "]", and "/"
// count nothing.
int GetTextWidth(const char* text);

// A closing mark drawn from five ("☆", "♪", "～", "…", full-width space) or
// six ("☆", "♪", "～", "…", "！", nothing) choices.
const char* RandomMark5();
const char* RandomMark6();

// An ornament that turns the laughter tail on is worn.
bool IsLaughterTailOn();

// The laughter tail of a dungeon line: low to high "ｗ" (at most 256),
// sometimes grown into a phrase, while an ornament that turns it on is worn;
// otherwise the default, with no draw. The text stays valid until the next
// call.
const char* BattleMessageTail(int low, int high, const char* defaultText = "");
