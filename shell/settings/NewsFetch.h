// The launcher's news page from the information server, fetched on a worker
// so that a slow or silent server never holds the launcher up.
#pragma once

#include <string>

#include "platform/win32/Messages.h"
#include "platform/win32/Types.h"

// What the page that asked receives once the fetch has ended.
constexpr UINT kNewsFetchedMessage = WM_APP + 2;

// A news page is a few kilobytes; anything far larger is not one.
constexpr size_t kNewsPageMax = 1 << 20;

// Fetches the page at the URL on a worker and tells `page` when it ends. A
// fetch that still runs is not started again: it tells the newest page.
void StartNewsFetch(HWND page, const std::string& url);
// The page is going: nothing is told to it any more.
void ForgetNewsPage(HWND page);
// After the message: the fetched page, or false when the server could not
// be reached, answered with an error or sent more than a news page holds.
bool TakeFetchedNews(std::string* html);
// Waits at most that long for a running fetch; true when none is left.
bool WaitForNewsFetch(DWORD milliseconds);
