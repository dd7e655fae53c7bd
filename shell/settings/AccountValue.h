// The stored account ("UserAccount"): the query text
// "username=NAME&password=WORD", both escaped, kept as a "ZF" block.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/Types.h"

// The query text with its terminating zero fits in this many bytes.
constexpr size_t kAccountTextMax = 1024;
// No stored block of a text that fits is longer than this.
constexpr DWORD kAccountBlockMax = 2048;

// False when the escaped text would not fit: nothing is cut short.
bool EncodeAccount(const std::string& user, const std::string& password, std::vector<BYTE>* block);
// False for an empty or damaged block.
bool DecodeAccount(const std::vector<BYTE>& block, std::string* user, std::string* password);

// Reads "UserAccount" into g_AccountBlock (empty when absent or too long).
void ReadAccountValue();
