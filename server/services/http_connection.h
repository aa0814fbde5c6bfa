#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "api.h"
#include "connection_groups.h"
#include "fair_worker_pool.h"
#include "http_request_parser.h"
#include "services_log.h"
#include "services_settings.h"

namespace scopa::services {

class HttpConnection;

// What the HTTP layer serves: every request, and which of them hash a
// password and so run on threads of their own.
struct HttpRoutes {
    std::function<ApiResponse(const ApiRequest&)> handle;
    std::function<bool(const ApiRequest&)> hashesPassword;
};

// What the connections of one listener share: the bounds, the threads that
// run requests, and the list of open connections that a stop walks.
class HttpContext {
public:
    HttpContext(HttpLimits limits, HttpRoutes routes, ServicesLog& log);

    const HttpLimits limits;
    const HttpRoutes routes;
    ServicesLog& log;
    FairWorkerPool workers;
    FairWorkerPool passwordWorkers;

    bool stopping() const { return stopping_.load(std::memory_order_acquire); }

    void enter(HttpConnection* connection);
    void leave(HttpConnection* connection);
    // Marks the listener as stopping and tells every open connection to end
    // once what it is answering is written; true when all have ended before
    // `wait` ran out.
    bool endConnections(std::chrono::milliseconds wait);

private:
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable allGone_;
    std::unordered_set<HttpConnection*> open_;
};

// One client connection on the event loop: it waits for a request (no
// longer than the keep-alive time), reads it whole within the request time,
// hands it to a worker thread, writes the answer back, and starts over.
// Every step runs on the connection's strand; no thread waits for the
// client.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // `seat` counts the connection in its address group; none for one
    // that is only told it was refused.
    HttpConnection(boost::asio::ip::tcp::socket socket, HttpContext& context, std::optional<ConnectionGroups::Seat> seat,
                   std::string peer);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void serve();
    // Answers once, without reading a request, and closes.
    void refuse(int status, const std::string& message, int retryAfterSeconds);
    // Ends the connection at once unless it is answering a request, in
    // which case it ends once the answer is written. Call on the strand.
    void stop();
    boost::beast::tcp_stream::executor_type executor() { return stream_.get_executor(); }

private:
    enum class Phase { Waiting, Reading, Answering, Closing };

    void waitForRequest();
    void readRequest();
    void readBody();
    void handOver();
    void refuseRequest(const boost::beast::error_code& error);
    void write(ApiResponse answer);
    void writeSome();
    void closeSoftly();
    void drain();

    boost::beast::tcp_stream stream_;
    HttpContext& context_;
    std::optional<ConnectionGroups::Seat> seat_;
    std::string peer_;
    std::string group_;
    boost::beast::flat_buffer buffer_;
    std::optional<HttpRequestParser> parser_;
    boost::beast::http::response<boost::beast::http::string_body> response_;
    std::optional<boost::beast::http::response_serializer<boost::beast::http::string_body>> serializer_;
    Phase phase_ = Phase::Waiting;
    int served_ = 0;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool head_ = false;  // the request being answered is a HEAD
    std::size_t drained_ = 0;
};

}  // namespace scopa::services
