// The notepad disguise's memo: "memo.txt" in the player's documents folder.
// What the player typed is never lost: a memo that cannot be written stays
// in memory for the next notepad of this run.
#pragma once

#include <string>

// The text to show (CP932): the memo kept from earlier in this run, else the
// file's, else "".
std::string LoadMemo();

// The edit box's text when the notepad closes. Line breaks become CR LF and
// the file is written in the encoding it was read in, but only when the text
// differs from what LoadMemo gave or an earlier write failed. False (logged)
// when the file could not be written.
bool SaveMemo(const std::string& edited);

// Forgets the memo kept in memory (a new run).
void ForgetMemo();
