// Sessions, connections and requests behind HINTERNET, on CurlTransfer.
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win32/LastError.h"
#include "platform/wininet/CurlTransfer.h"
#include "platform/wininet/WinInet.h"

namespace {

using platform::CurlTransfer;

std::mutex g_optionsMutex;
platform::TransferLimits g_limits{30000, 30000};

// Returns a copy made under the lock. MakeRequest gives it to the new transfer, so changing an
// option later leaves existing requests as they were.
platform::TransferLimits CurrentLimits()
{
    std::lock_guard<std::mutex> guard(g_optionsMutex);
    return g_limits;
}

enum class Kind { Session, Connection, Request };

// One struct serves all three kinds; kind tells which fields are in use, origin for a connection
// and url, verb, transfer and sent for a request.
struct InternetHandle {
    explicit InternetHandle(Kind handleKind) : kind(handleKind) {}
    Kind kind;
    // Not owned. A request points straight at the session and not at its connection, so the
    // connection may be closed before its requests, but the session may not.
    InternetHandle* session = nullptr; // its own session, for the status callback
    DWORD_PTR context = 0;
    INTERNET_STATUS_CALLBACK callback = nullptr;
    // A connection's server.
    std::string origin;
    // A request.
    std::string url;
    std::string verb;
    std::unique_ptr<CurlTransfer> transfer;
    // Set just before the transfer starts: headers are refused from then on, and reads and queries
    // are refused until then.
    bool sent = false;
};

// Any pointer other than null is dereferenced to read its kind, so a handle that was already
// closed must not be passed in.
InternetHandle* AsKind(HINTERNET handle, Kind kind)
{
    auto* object = static_cast<InternetHandle*>(handle);
    if (object == nullptr || object->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return object;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL Succeed(uint32_t error) { return error == 0 ? TRUE : Fail(error); }

// The transfer is created here so that headers can be added to it, but nothing is sent until
// Start. The handle lives until InternetCloseHandle deletes it.
InternetHandle* MakeRequest(InternetHandle* session, const std::string& url, const std::string& verb,
                            DWORD_PTR context)
{
    auto* request = new InternetHandle(Kind::Request);
    request->session = session;
    request->context = context;
    request->url = url;
    request->verb = verb;
    request->transfer = std::make_unique<CurlTransfer>(url, verb, CurrentLimits());
    return request;
}

// Header blocks are lines ended by CRLF; an empty line ends nothing.
void AddHeaderLines(CurlTransfer& transfer, LPCSTR headers, DWORD length)
{
    if (headers == nullptr)
        return;
    std::string block(headers, length == static_cast<DWORD>(-1) ? std::strlen(headers) : length);
    size_t start = 0;
    while (start < block.size()) {
        // The last line may lack its CRLF. In a block of "A: 1", two CRLFs and "B: 2", the first
        // line ends at 4, the empty one at 6 is skipped, and the last runs from 8 to the end.
        size_t end = block.find("\r\n", start);
        if (end == std::string::npos)
            end = block.size();
        if (end > start)
            transfer.AddHeader(block.substr(start, end - start));
        start = end + 2;
    }
}

} // namespace

DWORD InternetAttemptConnect(DWORD) { return 0; }

HINTERNET InternetOpenA(LPCSTR, DWORD, LPCSTR, LPCSTR, DWORD)
{
    auto* session = new InternetHandle(Kind::Session);
    // A session points at itself so that InternetCloseHandle finds the callback in the same way
    // for every kind.
    session->session = session;
    return session;
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET handle, INTERNET_STATUS_CALLBACK callback)
{
    InternetHandle* session = AsKind(handle, Kind::Session);
    if (session == nullptr)
        return nullptr;
    INTERNET_STATUS_CALLBACK previous = session->callback;
    session->callback = callback;
    return previous;
}

BOOL InternetSetOptionA(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length)
{
    // The options handled here are process-wide, so a real handle is refused, as is a buffer that
    // is not exactly one DWORD.
    if (handle != nullptr || buffer == nullptr || length != sizeof(DWORD))
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    const long value = static_cast<long>(*static_cast<DWORD*>(buffer));
    std::lock_guard<std::mutex> guard(g_optionsMutex);
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        g_limits.connectMs = value;
    else if (option == INTERNET_OPTION_RECEIVE_TIMEOUT)
        g_limits.stallMs = value;
    else
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return TRUE;
}

HINTERNET InternetConnectA(HINTERNET handle, LPCSTR server, INTERNET_PORT port, LPCSTR user, LPCSTR password,
                           DWORD service, DWORD flags, DWORD_PTR context)
{
    InternetHandle* session = AsKind(handle, Kind::Session);
    if (session == nullptr || server == nullptr || *server == '\0' || service != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    // The port alone decides the scheme: 443 gives https with no port written, 8080 gives http
    // with :8080 appended, and 80 or 0 gives http with no port.
    const bool secure = port == INTERNET_DEFAULT_HTTPS_PORT;
    std::string origin = secure ? "https://" : "http://";
    if (user != nullptr && *user != '\0')
        origin += std::string(user) + ":" + (password != nullptr ? password : "") + "@";
    origin += server;
    if (port != INTERNET_INVALID_PORT_NUMBER && port != INTERNET_DEFAULT_HTTP_PORT && !secure)
        origin += ":" + std::to_string(port);
    auto* connection = new InternetHandle(Kind::Connection);
    connection->session = session;
    connection->context = context;
    connection->origin = origin;
    return connection;
}

HINTERNET HttpOpenRequestA(HINTERNET handle, LPCSTR verb, LPCSTR object, LPCSTR, LPCSTR referrer, LPCSTR*, DWORD,
                           DWORD_PTR context)
{
    InternetHandle* connection = AsKind(handle, Kind::Connection);
    if (connection == nullptr)
        return nullptr;
    std::string path = object != nullptr ? object : "/";
    // The origin has no slash at its end, so the path must begin with one: list.txt becomes
    // /list.txt, and an empty object becomes a single slash.
    if (path.empty() || path[0] != '/')
        path.insert(0, "/");
    InternetHandle* request =
        MakeRequest(connection->session, connection->origin + path, verb != nullptr ? verb : "GET", context);
    if (referrer != nullptr)
        request->transfer->AddHeader(std::string("Referer: ") + referrer);
    return request;
}

HINTERNET InternetOpenUrlA(HINTERNET handle, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD,
                           DWORD_PTR context)
{
    InternetHandle* session = AsKind(handle, Kind::Session);
    if (session == nullptr)
        return nullptr;
    if (url == nullptr || (std::strncmp(url, "http://", 7) != 0 && std::strncmp(url, "https://", 8) != 0)) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    InternetHandle* request = MakeRequest(session, url, "GET", context);
    AddHeaderLines(*request->transfer, headers, headersLength);
    request->sent = true;
    if (const uint32_t error = request->transfer->Start({})) {
        // Closing runs the session's callback, which may change the last error, so the error is
        // set afterwards. The callback is told of a handle that the caller never received.
        InternetCloseHandle(request);
        SetLastError(error);
        return nullptr;
    }
    return request;
}

BOOL HttpAddRequestHeadersA(HINTERNET handle, LPCSTR headers, DWORD length, DWORD)
{
    InternetHandle* request = AsKind(handle, Kind::Request);
    if (request == nullptr || request->sent)
        return FALSE;
    AddHeaderLines(*request->transfer, headers, length);
    return TRUE;
}

// A request can be sent only once. When the server answers with 400 or above this fails, yet the
// handle stays open with sent set, so HttpQueryInfoA can still return the status.
BOOL HttpSendRequestA(HINTERNET handle, LPCSTR headers, DWORD headersLength, LPVOID body, DWORD bodyLength)
{
    InternetHandle* request = AsKind(handle, Kind::Request);
    if (request == nullptr || request->sent)
        return FALSE;
    AddHeaderLines(*request->transfer, headers, headersLength);
    request->sent = true;
    const char* bytes = static_cast<const char*>(body);
    return Succeed(request->transfer->Start(bytes != nullptr ? std::string(bytes, bodyLength) : std::string()));
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD length, DWORD* read)
{
    *read = 0;
    InternetHandle* request = AsKind(handle, Kind::Request);
    if (request == nullptr || !request->sent)
        return FALSE;
    size_t count = 0;
    const uint32_t error = request->transfer->Read(buffer, length, &count);
    *read = static_cast<DWORD>(count);
    // Bytes and an error do not come together: Read reports 0 whenever it moved data, so what
    // arrived before a failure is handed out first.
    return Succeed(error);
}

// Waits like a read when nothing is buffered, but leaves the data in place for InternetReadFile.
BOOL InternetQueryDataAvailable(HINTERNET handle, DWORD* available, DWORD, DWORD_PTR)
{
    *available = 0;
    InternetHandle* request = AsKind(handle, Kind::Request);
    if (request == nullptr || !request->sent)
        return FALSE;
    size_t count = 0;
    const uint32_t error = request->transfer->Available(&count);
    *available = static_cast<DWORD>(count);
    return Succeed(error);
}

BOOL HttpQueryInfoA(HINTERNET handle, DWORD infoLevel, LPVOID buffer, DWORD* length, DWORD*)
{
    InternetHandle* request = AsKind(handle, Kind::Request);
    if (request == nullptr || !request->sent)
        return FALSE;
    // Stays -1 for an infoLevel not handled here and for a reply without Content-Length, so both
    // fail in the same way.
    long long value = -1;
    if (infoLevel == HTTP_QUERY_CONTENT_LENGTH)
        value = request->transfer->ContentLength();
    else if (infoLevel == HTTP_QUERY_STATUS_CODE)
        value = request->transfer->Status();
    if (value < 0)
        return Fail(ERROR_HTTP_HEADER_NOT_FOUND);
    const std::string text = std::to_string(value);
    // The NUL needs room too: status 200 takes 4 bytes. A buffer that is too small gets 4 back in
    // *length, while success gives the text length, 3.
    if (buffer == nullptr || *length <= text.size()) {
        *length = static_cast<DWORD>(text.size() + 1);
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *length = static_cast<DWORD>(text.size());
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    auto* object = static_cast<InternetHandle*>(handle);
    if (object == nullptr)
        return Fail(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    // The callback runs before the delete, while the handle and its context still exist. It is
    // read through the session, which therefore has to be open still when a connection or request
    // closes.
    if (object->session != nullptr && object->session->callback != nullptr)
        object->session->callback(handle, object->context, INTERNET_STATUS_HANDLE_CLOSING, &handle, sizeof handle);
    // For a request this also destroys the transfer, dropping whatever part of the reply was not
    // read.
    delete object;
    return TRUE;
}
