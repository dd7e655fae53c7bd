/*
 * Sends HTTP requests through WinINet and reads the replies synchronously, each client owning a
 * chain of session, connection and request handles. Connect needs the session and OpenRequest the
 * connection, while OpenUrl goes from the session straight to a request and HttpPostForm makes a
 * missing connection itself. Opening at one level first closes the old handle there and those
 * below it. Clients stand in a shared list where the static status callback looks up the owner of
 * a handle, so writes to handles and handlers go through one mutex.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Live clients in creation order; workers make clients too, so the list is
// guarded, and so are the clients' handles and handlers, which DispatchStatus
// reads on whichever thread closes a handle. A client's own thread reads them
// unguarded: only it writes them.
std::mutex g_clientsMutex;
std::vector<HttpClient*> g_HttpClients;

// Both parameters deduce T, so a null needs its type, as in HINTERNET{nullptr}; a bare nullptr
// would not compile.
template <typename T>
void Publish(T& slot, T value)
{
    std::lock_guard<std::mutex> guard(g_clientsMutex);
    slot = value;
}

// The handle stays in its slot while it closes, so that its closing notice
// still finds the client.
void CloseHandle(HINTERNET& handle)
{
    // Runs outside the mutex: a status callback arriving on this thread during the close locks it
    // in DispatchStatus, and a std::mutex must not be locked twice by one thread.
    if (handle != nullptr)
        InternetCloseHandle(handle);
    Publish(handle, HINTERNET{nullptr});
}

// Points a URL part at its buffer.
template <size_t N>
void Receive(char (&buffer)[N], LPSTR* part, DWORD* length)
{
    *part = buffer;
    *length = N;
}

} // namespace

size_t CountHttpClients()
{
    std::lock_guard<std::mutex> guard(g_clientsMutex);
    return g_HttpClients.size();
}

// The client joins the list even when Open fails, so CountHttpClients counts it too; IsOpen tells
// the two cases apart.
HttpClient::HttpClient()
{
    Open();
    std::lock_guard<std::mutex> guard(g_clientsMutex);
    g_HttpClients.push_back(this);
}

HttpClient::~HttpClient()
{
    // Closing comes before leaving the list, so that DispatchStatus can still match the handles
    // while they close.
    Close();
    std::lock_guard<std::mutex> guard(g_clientsMutex);
    g_HttpClients.erase(std::remove(g_HttpClients.begin(), g_HttpClients.end(), this), g_HttpClients.end());
}

void HttpClient::DispatchStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length)
{
    // Closing notices name the closing handle; the session is what clients
    // are found by, so every handle of a client reaches its handler.
    INTERNET_STATUS_CALLBACK handler = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_clientsMutex);
        for (HttpClient* client : g_HttpClients)
            if (client->m_session == handle || client->m_connection == handle || client->m_request == handle)
                handler = client->m_statusHandler;
    }
    // Called after the lock is released, so a handler may itself close handles or set another
    // handler without blocking on the mutex.
    if (handler != nullptr)
        handler(handle, context, status, info, length);
}

void HttpClient::SetStatusHandler(INTERNET_STATUS_CALLBACK handler) { Publish(m_statusHandler, handler); }

bool HttpClient::Open()
{
    Close();
    if (InternetAttemptConnect(0) != 0)
        return false;
    Publish(m_session, InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (m_session != nullptr)
        InternetSetStatusCallback(m_session, &HttpClient::DispatchStatus);
    return m_session != nullptr;
}

void HttpClient::Disconnect()
{
    // Child before parent: the request was opened from the connection.
    CloseHandle(m_request);
    CloseHandle(m_connection);
}

void HttpClient::Close()
{
    Disconnect();
    CloseHandle(m_session);
}

bool HttpClient::Connect(const char* server, INTERNET_PORT port, const char* user, const char* password)
{
    if (m_session == nullptr)
        return false;
    Disconnect();
    Publish(m_connection, InternetConnectA(m_session, server, port, user, password, INTERNET_SERVICE_HTTP, 0, 0));
    return m_connection != nullptr;
}

bool HttpClient::OpenRequest(const char* object, const char* verb)
{
    if (m_connection == nullptr)
        return false;
    CloseHandle(m_request);
    Publish(m_request,
            HttpOpenRequestA(m_connection, verb, object, nullptr, nullptr, nullptr, kFreshRequestFlags, 0));
    return m_request != nullptr;
}

bool HttpClient::OpenUrl(const char* url, DWORD flags)
{
    if (m_session == nullptr)
        return false;
    // The new request hangs directly off the session and m_connection stays null, so OpenRequest
    // fails until the next Connect.
    Disconnect();
    Publish(m_request, InternetOpenUrlA(m_session, url, nullptr, 0, flags, 0));
    return m_request != nullptr;
}

bool HttpClient::Read(void* buffer, DWORD count, DWORD* read)
{
    *read = 0;
    return m_request != nullptr && InternetReadFile(m_request, buffer, count, read);
}

bool HttpClient::ReadReply(std::string* reply, size_t limit)
{
    reply->clear();
    char piece[4096];
    // With a limit of 10000 and full reads, the requests are for 4096, 4096 and 1808 bytes.
    // Reaching the limit also returns true, so a cut reply looks like a complete one. After a
    // failed read the earlier pieces stay in the reply.
    while (reply->size() < limit) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min(sizeof piece, limit - reply->size()));
        if (!Read(piece, want, &read))
            return false;
        if (read == 0)
            break;
        reply->append(piece, read);
    }
    return true;
}

bool HttpClient::QueryInfo(DWORD infoLevel, char* buffer, DWORD* length)
{
    return m_request != nullptr && HttpQueryInfoA(m_request, infoLevel, buffer, length, nullptr);
}

bool HttpClient::ConnectToUrl(const char* url, std::string* object)
{
    char scheme[32], host[256], user[128], password[128], path[2048], extra[1024];
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    // Each length goes in as the buffer's size; a part that does not fit makes the split fail
    // instead of being cut.
    Receive(scheme, &parts.lpszScheme, &parts.dwSchemeLength);
    Receive(host, &parts.lpszHostName, &parts.dwHostNameLength);
    Receive(user, &parts.lpszUserName, &parts.dwUserNameLength);
    Receive(password, &parts.lpszPassword, &parts.dwPasswordLength);
    Receive(path, &parts.lpszUrlPath, &parts.dwUrlPathLength);
    Receive(extra, &parts.lpszExtraInfo, &parts.dwExtraInfoLength);
    if (!InternetCrackUrlA(url, 0, ICU_ESCAPE, &parts))
        return false;
    *object = std::string(path) + extra;
    return Connect(host, parts.nPort, user, password);
}

bool HttpClient::HttpPostForm(const char* url, const HttpForm& form)
{
    std::string object;
    if (m_connection == nullptr && !ConnectToUrl(url, &object))
        return false;
    if (!OpenRequest(object.c_str(), "POST"))
        return false;
    HttpAddRequestHeadersA(m_request,
                           "Accept:*/*\r\nAccept-Language: ja-JP\r\nConnection: Keep-Alive\r\n"
                           "Cache-Control: no-cache\r\n",
                           static_cast<DWORD>(-1), HTTP_ADDREQ_FLAG_ADD);
    std::string body;
    std::string contentType;
    if (form.files.empty()) {
        body = EncodeFormBody(form);
        contentType = "Content-Type: application/x-www-form-urlencoded\r\n";
    } else {
        // The body and the Content-Type header must carry the same boundary, or the receiver
        // cannot find the parts.
        const std::string boundary = MakeMultipartBoundary();
        if (!BuildMultipartBody(form, boundary, &body))
            return false;
        contentType = "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    }
    // The body goes by pointer and size, so zero bytes from files survive. True says nothing about
    // the HTTP status, which QueryInfo can fetch.
    return HttpSendRequestA(m_request, contentType.c_str(), static_cast<DWORD>(contentType.size()), body.data(),
                            static_cast<DWORD>(body.size()));
}
