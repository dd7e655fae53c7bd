/*
 * Fetches one page at a time on a worker thread and hands the result back through shared state and
 * a window message. StartNewsFetch gives the worker its own copy of the address; NewsWorker stores
 * the outcome under g_lock, then posts kNewsFetchedMessage, and the receiver collects the text
 * with TakeFetchedNews. The thread handle is kept so that WaitForNewsFetch can wait on it.
 */
#include "shell/settings/NewsFetch.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/net/HttpClient.h"
#include "engine/system/Log.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Sync.h"

namespace {

std::mutex g_lock;
// Guarded by g_lock: the page to tell, whether a worker runs, its outcome.
HWND g_page = nullptr;
bool g_running = false;
bool g_fetched = false;
std::string g_html;
HANDLE g_thread = nullptr; // main thread only

bool FetchPage(const std::string& url, std::string* html)
{
    HttpClient client;
    char status[16] = "";
    DWORD statusLength = sizeof status;
    // The chain stops at the first failure. Reading asks for one byte past the limit, which tells
    // a page of exactly 1048576 bytes, accepted below, from a longer one.
    if (!client.IsOpen() || !client.OpenUrl(url.c_str(), kFreshRequestFlags) ||
        !client.QueryInfo(HTTP_QUERY_STATUS_CODE, status, &statusLength) || std::atoi(status) != 200 ||
        !client.ReadReply(html, kNewsPageMax + 1)) {
        // The address carries the account: the log gets the status only.
        LogPrintf("News page not fetched (status %s, error %u)", status[0] != '\0' ? status : "none",
                  static_cast<unsigned>(GetLastError()));
        return false;
    }
    if (html->size() > kNewsPageMax) {
        LogPrintf("News page too large: more than %u bytes", static_cast<unsigned>(kNewsPageMax));
        return false;
    }
    return true;
}

DWORD NewsWorker(LPVOID parameter)
{
    const std::unique_ptr<std::string> url(static_cast<std::string*>(parameter));
    std::string html;
    const bool fetched = FetchPage(*url, &html);
    HWND page = nullptr;
    {
        const std::lock_guard lock(g_lock);
        g_fetched = fetched;
        g_html = fetched ? std::move(html) : std::string();
        g_running = false;
        page = g_page;
    }
    // Posted only once the outcome is stored, so the receiver finds it in TakeFetchedNews.
    if (page != nullptr)
        PostMessageA(page, kNewsFetchedMessage, 0, 0);
    return 0;
}

} // namespace

void StartNewsFetch(HWND page, const std::string& url)
{
    {
        const std::lock_guard lock(g_lock);
        g_page = page;
        if (g_running)
            return;
        g_running = true;
    }
    if (g_thread != nullptr)
        CloseHandle(g_thread);
    auto* request = new std::string(url);
    g_thread = CreateThread(nullptr, 0, &NewsWorker, request, 0, nullptr);
    if (g_thread == nullptr) {
        // No worker took ownership of the request, so it is freed here; the failure then reaches
        // the page by the usual message.
        delete request;
        const std::lock_guard lock(g_lock);
        g_running = false;
        g_fetched = false;
        g_html.clear();
        PostMessageA(page, kNewsFetchedMessage, 0, 0);
    }
}

void ForgetNewsPage(HWND page)
{
    const std::lock_guard lock(g_lock);
    if (g_page == page)
        g_page = nullptr;
}

bool TakeFetchedNews(std::string* html)
{
    const std::lock_guard lock(g_lock);
    *html = std::move(g_html);
    // A moved-from string has no specified content, so it is emptied explicitly.
    g_html.clear();
    return g_fetched;
}

bool WaitForNewsFetch(DWORD milliseconds)
{
    return g_thread == nullptr || WaitForSingleObject(g_thread, milliseconds) == WAIT_OBJECT_0;
}
