// An HTTP server on 127.0.0.1 at a free port, for the online services'
// tests: each path answers a canned reply, delivered whole or in the ways
// real servers misbehave, and every request is recorded.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct CannedReply {
    enum class Delivery {
        Whole,     // with Content-Length
        Chunked,   // chunked transfer encoding, a few bytes a chunk
        Slow,      // with Content-Length, in pieces 30 ms apart
        Truncated, // Content-Length larger than the body, then the connection closes
        Silent,    // accepts and never answers
    };
    std::string body;
    Delivery delivery = Delivery::Whole;
    int status = 200;
};

struct RecordedRequest {
    std::string method;
    std::string target; // path and query as sent
    std::string body;
    std::string contentType;
    // Multipart parts: name -> (file name, content).
    std::map<std::string, std::pair<std::string, std::string>> parts;
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT" and the path.
    std::string Url(const std::string& path = "") const;
    // Any method; unknown paths answer 404.
    void Answer(const std::string& path, CannedReply reply);
    std::vector<RecordedRequest> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
