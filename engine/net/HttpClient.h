// A synchronous HTTP client: one session with at most one connection and
// one request at a time. Clients are short-lived, one per exchange, and may
// be made on any thread.
#pragma once

#include <string>

#include "engine/net/HttpForm.h"
#include "platform/wininet/WinInet.h"

// The flags every request of the services uses: always from the server,
// nothing kept in a cache.
constexpr DWORD kFreshRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT |
                                     INTERNET_FLAG_NO_CACHE_WRITE;

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Closes every handle and opens a new session.
    bool Open();
    bool IsOpen() const { return m_session != nullptr; }
    // Closes request and connection.
    void Disconnect();
    void Close();

    bool Connect(const char* server, INTERNET_PORT port, const char* user, const char* password);
    bool OpenRequest(const char* object, const char* verb);
    // A GET of the URL; the reply is then read with Read.
    bool OpenUrl(const char* url, DWORD flags);
    // One read of at most `count` bytes; *read 0 on success is the end.
    bool Read(void* buffer, DWORD count, DWORD* read);
    // Reads until the reply ends or `limit` bytes were read; false when the
    // reply ends short of its length or of the connection's end.
    bool ReadReply(std::string* reply, size_t limit);
    bool QueryInfo(DWORD infoLevel, char* buffer, DWORD* length);

    // POSTs the form to the URL: URL-encoded, or multipart when it carries
    // files. Connects first unless a connection is open.
    bool HttpPostForm(const char* url, const HttpForm& form);

    // Told about this client's handles (the session's status notices).
    void SetStatusHandler(INTERNET_STATUS_CALLBACK handler);
    HINTERNET Session() const { return m_session; }

private:
    static void DispatchStatus(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info, DWORD length);
    bool ConnectToUrl(const char* url, std::string* object);

    HINTERNET m_session = nullptr;
    HINTERNET m_connection = nullptr;
    HINTERNET m_request = nullptr;
    INTERNET_STATUS_CALLBACK m_statusHandler = nullptr;
};

// The number of live clients.
size_t CountHttpClients();
