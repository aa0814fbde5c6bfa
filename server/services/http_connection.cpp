#include "http_connection.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/read_size.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <vector>

namespace scopa::services {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// Room in the read buffer beyond the header bound, for the start of a body
// or of the next request that came with the header.
constexpr std::size_t kBufferSlack = 8 * 1024;
// After a refusal the connection stops sending, and reads for a short while
// what the client still sends, so that the client reads the refusal before
// the connection closes (closing with unread input would reset it).
constexpr std::size_t kMostDrained = 64 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(1);
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

bool endsQuietly(const beast::error_code& error) {
    return error == beast::error::timeout || error == http::error::end_of_stream || error == http::error::partial_message ||
           error == asio::error::eof || error == asio::error::connection_reset || error == asio::error::operation_aborted ||
           error == asio::error::broken_pipe;
}

// The services' JSON error, for what the layer refuses itself.
ApiResponse refusal(int status, const std::string& message, int retryAfterSeconds) {
    ApiResponse response;
    response.status = status;
    response.body = Api::errorBody(status, message);
    response.retryAfterSeconds = retryAfterSeconds;
    return response;
}

}  // namespace

HttpContext::HttpContext(HttpLimits limitsIn, HttpRoutes routesIn, ServicesLog& logIn)
    : limits(limitsIn),
      routes(std::move(routesIn)),
      log(logIn),
      workers(limits.workerThreads),
      passwordWorkers(limits.passwordThreads) {}

void HttpContext::enter(HttpConnection* connection) {
    std::lock_guard lock(mutex_);
    open_.insert(connection);
}

void HttpContext::leave(HttpConnection* connection) {
    std::lock_guard lock(mutex_);
    open_.erase(connection);
    if (open_.empty()) allGone_.notify_all();
}

bool HttpContext::endConnections(std::chrono::milliseconds wait) {
    stopping_.store(true, std::memory_order_release);
    std::vector<std::shared_ptr<HttpConnection>> open;
    {
        std::lock_guard lock(mutex_);
        for (HttpConnection* connection : open_) {
            // A connection whose last owner is letting go is on its way out:
            // it waits for this lock in its destructor, so the pointer holds.
            if (auto alive = connection->weak_from_this().lock()) open.push_back(std::move(alive));
        }
    }
    // Outside the lock: the last of these owners may be the one here, and a
    // connection's destructor takes the lock.
    for (auto& connection : open) asio::post(connection->executor(), [connection] { connection->stop(); });
    open.clear();
    std::unique_lock lock(mutex_);
    return allGone_.wait_for(lock, wait, [this] { return open_.empty(); });
}

HttpConnection::HttpConnection(asio::ip::tcp::socket socket, HttpContext& context, std::optional<ConnectionGroups::Seat> seat,
                               std::string peer)
    : stream_(std::move(socket)),
      context_(context),
      seat_(std::move(seat)),
      peer_(std::move(peer)),
      group_(seat_ ? seat_->group() : peer_),
      buffer_(context.limits.maxHeaderBytes + kBufferSlack) {
    context_.enter(this);
}

HttpConnection::~HttpConnection() { context_.leave(this); }

void HttpConnection::serve() { waitForRequest(); }

void HttpConnection::refuse(int status, const std::string& message, int retryAfterSeconds) {
    phase_ = Phase::Answering;
    keepAlive_ = false;
    write(refusal(status, message, retryAfterSeconds));
}

void HttpConnection::stop() {
    keepAlive_ = false;
    if (phase_ == Phase::Waiting || phase_ == Phase::Reading) stream_.close();
}

void HttpConnection::waitForRequest() {
    phase_ = Phase::Waiting;
    if (context_.stopping()) return stream_.close();
    if (buffer_.size() > 0) return readRequest();  // the next request came with the last one
    stream_.expires_after(context_.limits.keepAlive);
    stream_.async_read_some(buffer_.prepare(beast::read_size(buffer_, 1024)),
                            [self = shared_from_this()](const beast::error_code& error, std::size_t bytes) {
                                if (error) return;  // idle for too long, gone, or stopped
                                self->buffer_.commit(bytes);
                                self->readRequest();
                            });
}

void HttpConnection::readRequest() {
    phase_ = Phase::Reading;
    const HttpLimits& limits = context_.limits;
    parser_.emplace(limits.maxHeaders, limits.maxHeaderBytes, limits.maxBodyBytes);
    head_ = false;
    // From the request's first byte: the header, then the body, all within it.
    stream_.expires_after(limits.requestTimeout);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (error) return self->refuseRequest(error);
        if (!self->parser_->expectsContinue() || self->parser_->is_done()) return self->readBody();
        asio::async_write(self->stream_, asio::buffer(kContinue.data(), kContinue.size()),
                          [self](const beast::error_code& failed, std::size_t) {
                              if (!failed) self->readBody();
                          });
    });
}

void HttpConnection::readBody() {
    if (parser_->is_done()) return handOver();
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (error) return self->refuseRequest(error);
        self->handOver();
    });
}

void HttpConnection::handOver() {
    phase_ = Phase::Answering;
    ++served_;
    keepAlive_ = parser_->keep_alive() && served_ < context_.limits.requestsPerConnection && !context_.stopping();
    version_ = parser_->version();
    ApiRequest request = std::move(parser_->request());
    head_ = request.method == "HEAD";
    request.remoteAddress = peer_;
    parser_.reset();
    FairWorkerPool& pool = context_.routes.hashesPassword(request) ? context_.passwordWorkers : context_.workers;
    pool.post(group_, [self = shared_from_this(), request = std::move(request)] {
        ApiResponse response = self->context_.routes.handle(request);
        asio::post(self->stream_.get_executor(),
                   [self, response = std::move(response)]() mutable { self->write(std::move(response)); });
    });
}

void HttpConnection::refuseRequest(const beast::error_code& error) {
    if (endsQuietly(error)) return;  // nothing the client would read
    const HttpLimits& limits = context_.limits;
    int status = 400;
    std::string message = "malformed request";
    switch (parser_->faultBehind(error)) {
        case RequestFault::TooManyHeaders:
            status = 431;
            message = "the request has more than " + std::to_string(limits.maxHeaders) + " header fields";
            break;
        case RequestFault::BothLengths: message = "a request may not carry both Content-Length and Transfer-Encoding"; break;
        case RequestFault::UnknownEncoding:
            status = 501;
            message = "the only transfer encoding accepted is chunked";
            break;
        case RequestFault::None:
            if (error == http::error::body_limit) {
                status = 413;
                message = "the body is larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
            } else if (error == http::error::header_limit || (error == http::error::buffer_overflow && !parser_->is_header_done())) {
                status = 431;
                message = "the request line and header fields are larger than " + std::to_string(limits.maxHeaderBytes) + " bytes";
            }
            break;
    }
    context_.log.refusal("refused a request from " + peer_ + ": " + message);
    phase_ = Phase::Answering;
    keepAlive_ = false;
    parser_.reset();
    write(refusal(status, message, 0));
}

void HttpConnection::write(ApiResponse answer) {
    response_ = {};
    response_.version(version_);
    response_.result(static_cast<unsigned>(answer.status));
    response_.set(http::field::content_type, answer.contentType);
    if (answer.retryAfterSeconds > 0) response_.set(http::field::retry_after, std::to_string(answer.retryAfterSeconds));
    for (const auto& [name, value] : answer.headers) response_.set(name, value);
    response_.body() = std::move(answer.body);
    response_.keep_alive(keepAlive_);
    response_.prepare_payload();
    // A 304 or 204 has no body to measure, and a length of 0 would claim the
    // thing itself is empty.
    if (answer.status == 304 || answer.status == 204) {
        response_.erase(http::field::content_length);
    } else if (head_) {
        // The header of the answer a GET would have, with its length, and no body.
        const std::size_t length = response_.body().size();
        response_.body().clear();
        response_.content_length(length);
    }
    serializer_.emplace(response_);
    writeSome();
}

// The answer goes out a piece at a time, each with the request time of its
// own: a large answer reaches a slow reader whole as long as it keeps
// reading, and a reader that stops is cut off one request time later.
void HttpConnection::writeSome() {
    stream_.expires_after(context_.limits.requestTimeout);
    http::async_write_some(stream_, *serializer_, [self = shared_from_this()](const beast::error_code& error, std::size_t) {
        if (!error && !self->serializer_->is_done()) return self->writeSome();
        self->serializer_.reset();
        self->response_ = {};
        if (error) return;
        if (self->keepAlive_) return self->waitForRequest();
        self->closeSoftly();
    });
}

void HttpConnection::closeSoftly() {
    phase_ = Phase::Closing;
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    stream_.expires_after(kDrainTime);
    drain();
}

void HttpConnection::drain() {
    stream_.async_read_some(buffer_.prepare(beast::read_size(buffer_, 4096)),
                            [self = shared_from_this()](const beast::error_code& error, std::size_t bytes) {
                                self->drained_ += bytes;
                                self->buffer_.clear();
                                if (error || self->drained_ > kMostDrained) return self->stream_.close();
                                self->drain();
                            });
}

}  // namespace scopa::services
