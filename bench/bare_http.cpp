// bare-http: the yardstick for the services' HTTP figures. A Beast server on
// the same library and event loop as the services, that answers every
// request at once with one fixed JSON body of a chosen size, as the
// around-player read of 100 entries is (about 11 KB). Run the same load
// against it and against the services on the same cores: the difference is
// what the services' layer and handlers cost.
//
//   bare-http [--port P] [--threads N] [--body-bytes B] [--through-layer [--io-threads N]]
//
// Bare, N threads run one io_context and answer on the loop. With
// --through-layer the answer comes from the services' own HTTP layer (its
// event loop on --io-threads threads, its N worker threads, its bounds) with
// a handler that returns the fixed body: the layer's own cost, without the
// services' handlers. The
// body carries every field the load generator reads (a token, a ticket, a
// player id), so `scopa-sim services-load` runs against it unchanged.
// Prints "listening on 127.0.0.1:PORT"; stops on SIGINT or SIGTERM.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "http_listener.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::string fixedBody(std::size_t bytes) {
    std::string body = R"({"access_token":"bare","session_ticket":"bare","player_id":"0000000000000001","user_id":"1","pad":")";
    const std::string end = "\"}";
    if (body.size() + end.size() < bytes) body.append(bytes - body.size() - end.size(), 'x');
    return body + end;
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, const std::string& body) : stream_(std::move(socket)), body_(body) {}
    void read() {
        request_ = {};
        http::async_read(stream_, buffer_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (!error) self->write();
        });
    }

private:
    void write() {
        response_ = {};
        response_.result(http::status::ok);
        response_.version(request_.version());
        response_.set(http::field::content_type, "application/json");
        response_.keep_alive(request_.keep_alive());
        response_.body() = body_;
        response_.prepare_payload();
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (!error && self->response_.keep_alive()) self->read();
        });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
    const std::string& body_;
};

void accept(tcp::acceptor& acceptor, asio::io_context& io, const std::string& body) {
    acceptor.async_accept(asio::make_strand(io), [&acceptor, &io, &body](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (!error) {
            socket.set_option(tcp::no_delay(true));
            std::make_shared<Session>(std::move(socket), body)->read();
        }
        accept(acceptor, io, body);
    });
}

int runBare(std::uint16_t port, int threads, const std::string& body) {
    asio::io_context io(threads);
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), port});
    acceptor.listen(SOMAXCONN);
    std::cout << "listening on 127.0.0.1:" << acceptor.local_endpoint().port() << std::endl;
    accept(acceptor, io, body);
    asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&io](beast::error_code, int) { io.stop(); });
    std::vector<std::thread> pool;
    for (int n = 1; n < threads; ++n) pool.emplace_back([&io] { io.run(); });
    io.run();
    for (std::thread& thread : pool) thread.join();
    return 0;
}

int runThroughLayer(std::uint16_t port, int threads, int ioThreads, const std::string& body) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    engine::Log engineLog("bare-http");
    scopa::services::ServicesLog log(engineLog);
    scopa::services::HttpLimits limits;
    limits.workerThreads = threads;
    limits.ioThreads = ioThreads;
    limits.connectionsPerAddress = 0;
    const scopa::services::HttpRoutes routes{[&body](const scopa::services::ApiRequest&) {
                                                 scopa::services::ApiResponse response;
                                                 response.body = body;
                                                 return response;
                                             },
                                             [](const scopa::services::ApiRequest&) { return false; }};
    scopa::services::HttpListener listener(limits, routes, log);
    std::cout << "listening on 127.0.0.1:" << listener.start("127.0.0.1", port) << std::endl;
    int signal = 0;
    sigwait(&signals, &signal);
    listener.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 0;
    int threads = 2;
    std::size_t bodyBytes = 11 * 1024;
    bool throughLayer = false;
    int ioThreads = scopa::services::HttpLimits{}.ioThreads;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--through-layer") {
            throughLayer = true;
        } else if (i + 1 < argc && flag == "--port") {
            port = static_cast<std::uint16_t>(std::stoi(argv[++i]));
        } else if (i + 1 < argc && flag == "--threads") {
            threads = std::max(1, std::stoi(argv[++i]));
        } else if (i + 1 < argc && flag == "--io-threads") {
            ioThreads = std::max(1, std::stoi(argv[++i]));
        } else if (i + 1 < argc && flag == "--body-bytes") {
            bodyBytes = static_cast<std::size_t>(std::stoul(argv[++i]));
        } else {
            std::cerr << "usage: bare-http [--port P] [--threads N] [--body-bytes B] [--through-layer [--io-threads N]]\n";
            return 2;
        }
    }
    const std::string body = fixedBody(bodyBytes);
    return throughLayer ? runThroughLayer(port, threads, ioThreads, body) : runBare(port, threads, body);
}
