/*
 * Runs an httplib server on a thread of its own and serves the replies a test has registered. The
 * test's thread fills the reply map and reads the request list while httplib's threads run the
 * handler, so one mutex guards both containers. The constructor binds before it starts the thread
 * and returns once the server is running, so the port is known to every later caller. The
 * destructor releases waiting handlers, then stops the server and joins the thread.
 */
#include "tests/support/LoopbackServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <httplib.h>

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Atomic because a Silent handler polls it without holding the mutex.
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::map<std::string, CannedReply> replies;
    std::vector<RecordedRequest> requests;

    void Handle(const httplib::Request& request, httplib::Response& response);
};

namespace {

using Delivery = CannedReply::Delivery;

// Sends the body from offset to its end in one call, pausing after each piece: eight bytes from 0
// in threes go out as 3, 3 and 2.
void WritePieces(const std::string& body, size_t offset, size_t pieceSize, httplib::DataSink& sink,
                 std::chrono::milliseconds pause)
{
    for (size_t at = offset; at < body.size(); at += pieceSize) {
        sink.write(body.data() + at, std::min(pieceSize, body.size() - at));
        std::this_thread::sleep_for(pause);
    }
}

} // namespace

void LoopbackServer::Impl::Handle(const httplib::Request& request, httplib::Response& response)
{
    RecordedRequest record{request.method, request.target, request.body, request.get_header_value("Content-Type"), {}};
    for (const auto& [name, part] : request.files)
        record.parts[name] = {part.filename, part.content};
    CannedReply reply;
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Recorded before the lookup, so a request that ends in 404 is listed too.
        requests.push_back(record);
        // Matched on the path without its query, while the record keeps the full target.
        auto found = replies.find(request.path);
        if (found == replies.end()) {
            response.status = 404;
            return;
        }
        // Copied so that the lock can end here; a Silent reply would otherwise hold it while
        // waiting and block Answer and Requests.
        reply = found->second;
    }
    response.status = reply.status;
    const std::string body = reply.body;
    switch (reply.delivery) {
    case Delivery::Whole:
        response.set_content(body, "text/plain");
        break;
    case Delivery::Chunked:
        // httplib calls the provider after Handle has returned, so the lambda keeps its own copy
        // of the body.
        response.set_chunked_content_provider("text/plain", [body](size_t, httplib::DataSink& sink) {
            WritePieces(body, 0, 3, sink, std::chrono::milliseconds(5));
            sink.done();
            return true;
        });
        break;
    case Delivery::Slow:
        response.set_content_provider(body.size(), "text/plain", [body](size_t offset, size_t, httplib::DataSink& sink) {
            WritePieces(body, offset, 4, sink, std::chrono::milliseconds(30));
            return true;
        });
        break;
    case Delivery::Truncated:
        // A 5-byte body promises 20 bytes: the first call sends 5, and the next arrives with
        // offset 5 and returns false.
        response.set_content_provider(body.size() * 2 + 10, "text/plain",
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset == 0)
                                              sink.write(body.data(), body.size());
                                          return offset == 0; // false drops the connection
                                      });
        break;
    case Delivery::Silent:
        while (!stopping.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        break;
    }
}

LoopbackServer::LoopbackServer() : m_impl(std::make_unique<Impl>())
{
    Impl* impl = m_impl.get();
    auto handler = [impl](const httplib::Request& request, httplib::Response& response) {
        impl->Handle(request, response);
    };
    impl->server.Get(".*", handler);
    impl->server.Post(".*", handler);
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // stop() only ends a server that has begun listening.
    while (!impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    // Set before the join, which waits for handlers still in the Silent loop.
    m_impl->stopping.store(true);
    m_impl->server.stop();
    m_impl->thread.join();
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + path;
}

void LoopbackServer::Answer(const std::string& path, CannedReply reply)
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    m_impl->replies[path] = std::move(reply);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_impl->mutex);
    return m_impl->requests;
}
