// The account login: a worker sends the stored account to the information
// server and keeps the reply's pairs, which scripts read with _GetLoginParam.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Types.h"

// The key and value pairs of the last login reply, in order, replaced by a
// worker under g_LoginParamsLock.
extern std::vector<std::pair<std::string, std::string>> g_LoginParams;
extern std::mutex g_LoginParamsLock;
// Latched once a login reply had code 100.
extern std::atomic<bool> g_LoginOK;

// The login, on the calling thread. With the launcher's page its test
// button is disabled meanwhile, then relabelled, and the outcome shown in
// message boxes owned by the page; without one a failure passes silently.
void LoginThread(HWND dialog);
// The same on a worker with its own copy of the stored account; false while
// one still runs.
bool StartLogin(HWND dialog);
// Waits at most `milliseconds` for a running worker; true when none is left.
bool WaitForLogin(DWORD milliseconds);
// The page is going: a worker still running reports to nothing.
void ForgetLoginDialog(HWND dialog);

// The script function: with a key, the first value of that key (compared
// without case); with null, the next value of the same key; null when none
// is left or while a login runs. The text is a copy, valid until the next
// call.
const char* _GetLoginParam(const char* key);
// The login's "nickname" (a copy, as above), or null.
const char* GetLoginNickname();
// The script function: the network is allowed and the login succeeded.
bool IsLogin();
