// scopa-server: the room service over TCP. See --help and docs/protocol.md.

#include <csignal>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include "engine/log.h"
#include "net/open_file_limit.h"
#include "room_server.h"
#include "server_settings.h"

namespace {

constexpr int kCannotListen = 1;
constexpr int kBadInput = 2;

std::string printable(const asio::ip::tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace scopa::server;
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    std::optional<ServerSettings> settings;
    try {
        settings = parseCommandLine(words);
    } catch (const UsageError& error) {
        std::cerr << "scopa-server: " << error.what() << '\n';
        return kBadInput;
    }
    if (!settings) {
        std::cout << helpText();
        return 0;
    }

    engine::Log log("scopa-server");
    log.setStderrLevel(engine::LogLevel::Info);
    log.info("open-file limit " + std::to_string(net::raiseOpenFileLimit()));

    asio::io_context io(1);
    RoomServer server(io, *settings, log);
    asio::ip::tcp::endpoint listening;
    try {
        listening = server.start();
    } catch (const std::system_error& error) {
        std::cerr << "scopa-server: cannot listen on " << settings->host << ':' << settings->port << ": "
                  << error.what() << '\n';
        return kCannotListen;
    }
    asio::signal_set stopSignals(io, SIGTERM, SIGINT);
    stopSignals.async_wait([&](std::error_code error, int signal) {
        if (error) return;
        log.info(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        server.stop();
    });
    // Scripts and tests wait for this line before they connect.
    std::cout << "rooms listening on " << printable(listening) << std::endl;
    io.run();
    log.info("stopped");
    return 0;
}
