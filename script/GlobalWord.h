// Global words in message text: "#" and a number is replaced by the word of
// that number (0 the variable "Result", 1 the variable "Code").
#pragma once

// The text with every global-word mark replaced; "#" with no digits is word
// 0. The result lives in one buffer that the next call overwrites; it is cut
// at 4,095 bytes. An unknown number logs a line and inserts nothing.
const char* GetGlobalWord(const char* text);

// The replacement of one word number, in its own buffer that the next call
// overwrites; empty for an unknown number (with the log line).
const char* GetGlobalWordByNumber(int number);
