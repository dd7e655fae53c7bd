// The account login: a worker sends the stored account to the information
// server and keeps the reply's pairs, which scripts read with _GetLoginParam.
#pragma once

#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Types.h"

// The key and value pairs of the last login reply, in order. Read them only
// while no login worker runs.
extern std::vector<std::pair<std::string, std::string>> g_LoginParams;
// Latched once a login reply had code 100.
extern std::atomic<bool> g_LoginOK;

// The worker's body. With the launcher's dialog its test button is relabelled
// and the outcome shown in message boxes owned by the dialog; without one a
// failure passes silently.
void LoginThread(HWND dialog);
// Starts LoginThread on a worker; false while one still runs.
bool StartLogin(HWND dialog);
// Waits at most `milliseconds` for a running worker; true when none is left.
bool WaitForLogin(DWORD milliseconds);

// The script function: with a key, the first value of that key (compared
// without case); with null, the next value of the same key; null when none
// is left.
const char* _GetLoginParam(const char* key);
// The login's "nickname", or null.
const char* GetLoginNickname();
// The script function: the network is allowed and the login succeeded.
bool IsLogin();
