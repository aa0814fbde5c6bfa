#include "http_listener.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "address_group.h"
#include "engine/flag_values.h"
#include "services_server.h"

namespace scopa::services {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Milliseconds = std::chrono::milliseconds;

// Refusals of connections over their group's bound each take a moment (the
// answer, a second of draining): at most this many at once, the others are
// closed unanswered.
constexpr int kMostRefusalsAtOnce = 256;
constexpr Milliseconds kFirstAcceptBackoff{10};
constexpr Milliseconds kLongestAcceptBackoff{1000};

// Accepting fails for want of descriptors or memory: the waiting
// connections stay in the listen queue until some close.
bool isShortage(const boost::system::error_code& error) {
    return error == asio::error::no_descriptors || error == asio::error::no_buffer_space || error == asio::error::no_memory ||
           error.value() == ENFILE;
}

server::PeerAddress peerOf(const tcp::socket& socket) {
    boost::system::error_code error;
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error) return {"unknown", "unknown"};
    sockaddr_storage storage{};
    std::memcpy(&storage, remote.data(), std::min<std::size_t>(remote.size(), sizeof storage));
    return server::describePeer(storage);
}

}  // namespace

struct HttpListener::Loop {
    Loop(HttpLimits limits, HttpRoutes routes, ServicesLog& log)
        : context(limits, std::move(routes), log), groups(limits.connectionsPerAddress), refusals(kMostRefusalsAtOnce) {}

    void accept();
    void admit(tcp::socket socket);

    // Declared before the loop: connections that the loop's handlers still
    // hold when it is destroyed leave their context and their seats.
    HttpContext context;
    ConnectionGroups groups;
    ConnectionGroups refusals;  // one group: the refusals under way
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer retry{io};
    Milliseconds backoff{0};
    std::vector<std::thread> threads;
    bool stopped = false;
};

void HttpListener::Loop::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](const boost::system::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;  // stopping
        if (error && isShortage(error)) {
            backoff = std::clamp(backoff * 2, kFirstAcceptBackoff, kLongestAcceptBackoff);
            context.log.refusal("cannot accept connections: " + error.message() + "; trying again in " +
                                std::to_string(backoff.count()) + " ms");
            retry.expires_after(backoff);
            retry.async_wait([this](const boost::system::error_code& cancelled) {
                if (!cancelled) accept();
            });
            return;
        }
        backoff = Milliseconds{0};
        if (!error) admit(std::move(socket));
        accept();
    });
}

void HttpListener::Loop::admit(tcp::socket socket) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    server::PeerAddress peer = peerOf(socket);
    const auto strand = socket.get_executor();
    std::shared_ptr<HttpConnection> connection;
    if (auto seat = groups.take(peer.group)) {
        connection = std::make_shared<HttpConnection>(std::move(socket), context, std::move(seat), std::move(peer.text));
        asio::post(strand, [connection] { connection->serve(); });
        return;
    }
    context.log.refusal("refused a connection from " + peer.text + ": its address group " + peer.group + " has " +
                        std::to_string(context.limits.connectionsPerAddress) + " open");
    auto seat = refusals.take("");
    if (!seat) return;  // closed unanswered
    connection = std::make_shared<HttpConnection>(std::move(socket), context, std::move(seat), std::move(peer.text));
    asio::post(strand, [connection] {
        connection->refuse(429, "too many connections from this address group", 1);
    });
}

HttpListener::HttpListener(HttpLimits limits, HttpRoutes routes, ServicesLog& log)
    : loop_(std::make_unique<Loop>(limits, std::move(routes), log)) {}

HttpListener::~HttpListener() { stop(); }

std::uint16_t HttpListener::start(const std::string& host, std::uint16_t port, const std::function<void(std::uint16_t)>& listening) {
    Loop& loop = *loop_;
    const std::string where = engine::hostPort(host, port);
    boost::system::error_code error;
    tcp::resolver resolver(loop.io);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error || found.empty()) throw ServicesStartError("cannot listen on " + where + ": " + error.message());
    const tcp::endpoint endpoint = found.begin()->endpoint();
    loop.acceptor.open(endpoint.protocol(), error);
    if (!error) loop.acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) loop.acceptor.bind(endpoint, error);
    if (!error) loop.acceptor.listen(SOMAXCONN, error);
    if (error) throw ServicesStartError("cannot listen on " + where + ": " + error.message());
    const std::uint16_t bound = loop.acceptor.local_endpoint().port();
    if (listening) listening(bound);
    loop.accept();
    for (int n = 0; n < loop.context.limits.ioThreads; ++n) loop.threads.emplace_back([&loop] { loop.io.run(); });
    return bound;
}

void HttpListener::stop() {
    Loop& loop = *loop_;
    if (loop.stopped || loop.threads.empty()) return;
    loop.stopped = true;
    asio::post(loop.io, [&loop] {
        boost::system::error_code ignored;
        loop.acceptor.close(ignored);
        loop.retry.cancel();
    });
    // Connections still reading are closed at once; an answer under way
    // has the request time to be written.
    const auto wait = std::chrono::duration_cast<Milliseconds>(loop.context.limits.requestTimeout) + Milliseconds{1000};
    if (!loop.context.endConnections(wait)) loop.context.log.warning("stopping with connections still open");
    loop.io.stop();
    for (std::thread& thread : loop.threads) thread.join();
    loop.threads.clear();
    // Requests still running post their answers to the stopped loop, which
    // drops them with their connections when it goes.
    loop.context.workers.stop();
    loop.context.passwordWorkers.stop();
}

}  // namespace scopa::services
