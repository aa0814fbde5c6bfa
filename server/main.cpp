// scopa-server: the room service over TCP. See --help and docs/protocol.md.

#include <csignal>
#include <iostream>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "net/open_file_limit.h"
#include "room_server.h"
#include "server_settings.h"

namespace {

constexpr int kCannotListen = 1;
constexpr int kBadInput = 2;

std::string printable(const net::ServerAddress& address) {
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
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

    RoomServer server(*settings, log);
    net::ServerAddress listening;
    try {
        listening = server.start();
    } catch (const std::system_error& error) {
        std::cerr << "scopa-server: cannot listen on " << settings->host << ':' << settings->port << ": "
                  << error.what() << '\n';
        return kCannotListen;
    }
    server.stopOnSignals({SIGTERM, SIGINT});
    // Scripts and tests wait for this line before they connect.
    std::cout << "rooms listening on " << printable(listening) << std::endl;
    server.run();
    log.info("stopped");
    return 0;
}
