// One HTTP transfer on one libcurl easy handle, pulled forward by the reads:
// a multi handle drives it only while the caller waits for data, so a reply
// is never held in memory much beyond what was asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <curl/curl.h>

namespace platform {

struct TransferLimits {
    long connectMs;
    long stallMs; // longest wait for the next byte
};

class CurlTransfer {
public:
    CurlTransfer(const std::string& url, const std::string& verb, const TransferLimits& limits);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    void AddHeader(const std::string& line);
    // Starts the request and waits until the reply begins or the transfer
    // ends. 0 on success, else the WinINet error.
    uint32_t Start(std::string body);

    // Waits until a byte is buffered or the transfer ended; then moves up to
    // `length` bytes out. 0 on success (read 0: a complete end), else the
    // WinINet error of a transfer that ended short.
    uint32_t Read(void* buffer, size_t length, size_t* read);
    uint32_t Available(size_t* available);

    long Status() const;
    // -1 when the reply has no Content-Length.
    int64_t ContentLength() const;

private:
    static size_t OnData(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    // Drives the transfer until `bytes` are buffered or it ends.
    void Pump(size_t bytes);
    uint32_t ErrorOfResult() const;

    CURL* m_easy;
    CURLM* m_multi;
    curl_slist* m_headers = nullptr;
    bool m_post = false;
    std::string m_body;
    std::vector<char> m_buffer;
    size_t m_readPos = 0;
    bool m_done = false;
    bool m_stalled = false;
    CURLcode m_result = CURLE_OK;
    TransferLimits m_limits;
};

// Set by CancelInternetTransfers.
bool InternetTransfersCancelled();

} // namespace platform
