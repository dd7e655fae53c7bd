/*
 * Runs one HTTP request on the caller's own thread and reports its end as a WinINet error code.
 * The transfer advances only inside Pump, which Start, Read and Available call: libcurl hands body
 * bytes to OnData, which appends them to m_buffer, and Read takes them out from m_readPos on.
 * Headers must be added before Start, and Start must come before the reads. All transfers share
 * g_cancelled, an atomic flag that another thread may set to end them.
 */
#include "platform/wininet/CurlTransfer.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/wininet/WinInet.h"

namespace platform {

namespace {

std::atomic<bool> g_cancelled{false};

// libcurl's global set-up is not thread-safe; it runs once before any handle.
void InitCurlOnce()
{
    // A function-local static is initialised exactly once, even when several threads construct
    // their first transfer together.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

} // namespace

bool InternetTransfersCancelled() { return g_cancelled.load(); }

void CancelInternetTransfers(bool cancel) { g_cancelled.store(cancel); }

CurlTransfer::CurlTransfer(const std::string& url, const std::string& verb, const TransferLimits& limits)
    : m_limits(limits)
{
    InitCurlOnce();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnData);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    // libcurl calls the progress callback only while this option is 0; OnProgress lets a cancel
    // break into a running curl_multi_perform.
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::OnProgress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    m_post = verb == "POST";
    // The body is sent at once; waiting for "100 Continue" only adds delay.
    AddHeader("Expect:");
}

CurlTransfer::~CurlTransfer()
{
    // The easy handle has to leave the multi handle before it is cleaned up. The header list goes
    // last, since libcurl holds only a pointer to it.
    curl_multi_remove_handle(m_multi, m_easy);
    curl_easy_cleanup(m_easy);
    curl_multi_cleanup(m_multi);
    curl_slist_free_all(m_headers);
}

void CurlTransfer::AddHeader(const std::string& line) { m_headers = curl_slist_append(m_headers, line.c_str()); }

// Pump(1) returns at the first body byte or at the end of the transfer. If a successful reply
// breaks off after some bytes, that error is left for the Read that finds the buffer empty. A
// status of 0 means no response came, for example after a stall, which gives
// ERROR_INTERNET_TIMEOUT.
uint32_t CurlTransfer::Start(std::string body)
{
    m_body = std::move(body);
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    if (m_post) {
        // libcurl does not copy POSTFIELDS, so the body has to stay in m_body, unchanged, while
        // the transfer runs. The explicit size lets it contain zero bytes.
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, m_body.data());
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_body.size()));
    }
    curl_multi_add_handle(m_multi, m_easy);
    Pump(1);
    if (m_done && m_result != CURLE_OK && m_buffer.empty())
        return ErrorOfResult();
    if (Status() == 0)
        return ErrorOfResult();
    return Status() >= 400 ? ERROR_HTTP_INVALID_SERVER_RESPONSE : 0;
}

size_t CurlTransfer::OnData(char* data, size_t size, size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    transfer->m_buffer.insert(transfer->m_buffer.end(), data, data + size * count);
    return size * count;
}

int CurlTransfer::OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return g_cancelled.load() ? 1 : 0;
}

void CurlTransfer::Pump(size_t bytes)
{
    using Clock = std::chrono::steady_clock;
    // The timer is local, so time the caller spends between two reads is not counted as a stall.
    // Only growth of m_buffer restarts it, so connecting and waiting for headers use up stallMs
    // too.
    auto lastProgress = Clock::now();
    size_t lastSize = m_buffer.size();
    while (!m_done && m_buffer.size() - m_readPos < bytes) {
        // Each poll below lasts at most 50 ms, so a waiting transfer notices a cancel quickly.
        // m_done stays set, so lifting the cancel does not revive this transfer.
        if (g_cancelled.load()) {
            m_done = true;
            m_result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        curl_multi_perform(m_multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE) {
                m_done = true;
                m_result = message->data.result;
            }
        }
        if (m_done || m_buffer.size() - m_readPos >= bytes)
            break;
        if (m_buffer.size() != lastSize) {
            lastSize = m_buffer.size();
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress > std::chrono::milliseconds(m_limits.stallMs)) {
            m_done = true;
            m_stalled = true;
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, 50, nullptr);
    }
    // Data that arrived is kept compact: what was read is dropped.
    if (m_readPos > 0 && m_readPos == m_buffer.size()) {
        m_buffer.clear();
        m_readPos = 0;
    }
}

uint32_t CurlTransfer::ErrorOfResult() const
{
    // A stall leaves m_result at CURLE_OK, so it must be tested first; otherwise a timeout would
    // look like a complete reply.
    if (m_stalled)
        return ERROR_INTERNET_TIMEOUT;
    switch (m_result) {
    case CURLE_OK:
        return 0;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return ERROR_INTERNET_INVALID_URL;
    default:
        return ERROR_INTERNET_CONNECTION_RESET;
    }
}

uint32_t CurlTransfer::Read(void* buffer, size_t length, size_t* read)
{
    *read = 0;
    Pump(1);
    // A read may return less than was asked for: with 10 bytes buffered, reads of 4 give 4, 4 and
    // 2.
    const size_t count = std::min(length, m_buffer.size() - m_readPos);
    if (count > 0) {
        std::memcpy(buffer, m_buffer.data() + m_readPos, count);
        m_readPos += count;
        *read = count;
        return 0;
    }
    return ErrorOfResult();
}

uint32_t CurlTransfer::Available(size_t* available)
{
    Pump(1);
    *available = m_buffer.size() - m_readPos;
    return *available > 0 ? 0 : ErrorOfResult();
}

long CurlTransfer::Status() const
{
    long status = 0;
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

int64_t CurlTransfer::ContentLength() const
{
    curl_off_t length = -1;
    curl_easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return length;
}

} // namespace platform
