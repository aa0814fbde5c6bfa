// scopa-server: the room service over TCP and the player services over
// HTTP. See --help, docs/protocol.md and docs/services.md.

#include <pthread.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/flag_values.h"
#include "engine/log.h"
#include "net/open_file_limit.h"
#include "room_server.h"
#include "server_settings.h"
#include "services_server.h"

namespace {

constexpr int kCannotListen = 1;
constexpr int kBadInput = 2;

std::string printable(const net::ServerAddress& address) { return engine::hostPort(address.host, address.port); }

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

    std::optional<RoomServer> server;
    net::ServerAddress listening;
    if (runRooms) {
        server.emplace(*settings, log);
        try {
            listening = server->start();
        } catch (const std::system_error& error) {
            std::cerr << "scopa-server: cannot listen on " << settings->host << ':' << settings->port << ": "
                      << error.what() << '\n';
            return kCannotListen;
        } catch (const DirectoryStartError& error) {
            std::cerr << "scopa-server: " << error.what() << '\n';
            return kCannotListen;
        }
    }
    // The stop signals are blocked before the services' threads start, so
    // that they inherit the mask and only this thread ever takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    if (server) {
        server->stopOnSignals({SIGTERM, SIGINT});
    } else {
        ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    }
    // The services write from threads of their own: they get a log of their own.
    engine::Log servicesLog("scopa-services");
    servicesLog.setStderrLevel(engine::LogLevel::Info);
    std::unique_ptr<services::ServicesServer> playerServices;
    std::uint16_t servicesPort = 0;
    if (servicesLine.services) {
        try {
            playerServices = std::make_unique<services::ServicesServer>(*servicesLine.services, servicesLog);
            servicesPort = playerServices->start();
        } catch (const services::ServicesStartError& error) {
            std::cerr << "scopa-server: " << error.what() << '\n';
            return kCannotListen;
        }
    }
    // Scripts and tests wait for these lines before they connect.
    if (server) std::cout << "rooms listening on " << printable(listening) << std::endl;
    if (playerServices) std::cout << "services listening on " << printable({servicesLine.services->host, servicesPort}) << std::endl;
    if (server) {
        server->run();
    } else {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        log.info(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    }
    if (playerServices) playerServices->stop();
    log.info("stopped");
    return 0;
}
