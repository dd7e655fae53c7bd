// The last characters typed into the main window, for typed cheat words.
#pragma once

extern char g_TypedChars[80]; // NUL-terminated, at most 79 characters

void AppendTypedChar(char c);
// Null clears the buffer and answers false. Otherwise true when the typed
// characters end with the word (letters compared without case), which then
// clears the buffer.
bool CheckTypedWord(const char* word);
