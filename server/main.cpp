// scopa-server: the room service over TCP and the player services over
// HTTP. See --help, docs/protocol.md and docs/services.md.

#include <csignal>
#include <iostream>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include "engine/log.h"
#include "net/open_file_limit.h"
#include "room_server.h"
#include "server_settings.h"
#include "services_server.h"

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
    namespace services = scopa::services;
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    std::optional<ServerSettings> settings;
    services::ServicesCommandLine servicesLine;
    try {
        servicesLine = services::splitServicesFlags(words);
        settings = parseCommandLine(servicesLine.otherWords);
    } catch (const std::runtime_error& error) {  // UsageError or ServicesUsageError
        std::cerr << "scopa-server: " << error.what() << '\n';
        return kBadInput;
    }
    if (!settings) {
        std::cout << helpText() << services::servicesHelpText();
        return 0;
    }
    // --services alone runs only the services; the rooms run otherwise.
    const bool runRooms = !servicesLine.services || servicesLine.roomsAsked;

    engine::Log log("scopa-server");
    log.setStderrLevel(engine::LogLevel::Info);
    log.info("open-file limit " + std::to_string(net::raiseOpenFileLimit()));

    asio::io_context io(1);
    std::optional<RoomServer> server;
    asio::ip::tcp::endpoint listening;
    if (runRooms) {
        server.emplace(io, *settings, log);
        try {
            listening = server->start();
        } catch (const std::system_error& error) {
            std::cerr << "scopa-server: cannot listen on " << settings->host << ':' << settings->port << ": "
                      << error.what() << '\n';
            return kCannotListen;
        }
    }
    std::unique_ptr<services::ServicesServer> playerServices;
    std::uint16_t servicesPort = 0;
    if (servicesLine.services) {
        try {
            playerServices = std::make_unique<services::ServicesServer>(*servicesLine.services, log);
            servicesPort = playerServices->start();
        } catch (const services::ServicesStartError& error) {
            std::cerr << "scopa-server: " << error.what() << '\n';
            return kCannotListen;
        }
    }
    asio::signal_set stopSignals(io, SIGTERM, SIGINT);
    stopSignals.async_wait([&](std::error_code error, int signal) {
        if (error) return;
        log.info(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        if (server) server->stop();
        if (playerServices) playerServices->stop();
    });
    // Scripts and tests wait for these lines before they connect.
    if (server) std::cout << "rooms listening on " << printable(listening) << std::endl;
    if (playerServices) {
        const std::string& host = servicesLine.services->host;
        const bool v6 = host.find(':') != std::string::npos;
        std::cout << "services listening on " << (v6 ? "[" + host + "]" : host) << ':' << servicesPort << std::endl;
    }
    io.run();
    log.info("stopped");
    return 0;
}
