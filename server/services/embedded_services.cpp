#include "embedded_services.h"

#include <charconv>
#include <fstream>
#include <optional>

#include "engine/atomic_file.h"

namespace scopa::services {
namespace {

constexpr const char* kPortFile = "port";

// The port these services listened on last time, if the folder says.
std::optional<std::uint16_t> rememberedPort(const std::filesystem::path& folder) {
    std::ifstream in(folder / kPortFile);
    std::string text;
    if (!std::getline(in, text)) return std::nullopt;
    unsigned port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || end != text.data() + text.size() || port == 0 || port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::unique_ptr<ServicesServer> startOn(ServicesSettings settings, std::uint16_t port, engine::Log& log, std::uint16_t& listening) {
    settings.port = port;
    auto server = std::make_unique<ServicesServer>(std::move(settings), log);
    listening = server->start();
    return server;
}

}  // namespace

EmbeddedServices::EmbeddedServices(const std::filesystem::path& dataFolder, const std::string& titleId) {
    ServicesSettings settings;
    settings.host = "127.0.0.1";
    settings.dataDir = dataFolder / kFolder;
    settings.titleId = titleId;
    // One player on one machine, so few threads; every connection comes
    // from loopback, one address group, and a leaderboard page fetches its
    // 20 row pictures at once, each on a connection of its own.
    settings.http.ioThreads = 1;
    settings.http.workerThreads = 2;
    settings.http.passwordThreads = 1;
    settings.http.connectionsPerAddress = 0;
    settings.http.keepAlive = std::chrono::seconds{2};
    // The same port as last time when it is free, so that the addresses
    // this profile has seen (its pictures') still lead somewhere; another
    // free one when something else holds it now.
    std::uint16_t listening = 0;
    if (const auto port = rememberedPort(settings.dataDir)) {
        try {
            server_ = startOn(settings, *port, log_, listening);
        } catch (const ServicesStartError& taken) {
            log_.info(std::string("services: the port of the last run is not free (") + taken.what() + "); taking another");
        }
    }
    if (!server_) server_ = startOn(settings, 0, log_, listening);
    baseUrl_ = server_->baseUrl();
    std::string error;
    if (!engine::writeFileAtomically(settings.dataDir / kPortFile, std::to_string(listening) + "\n", error)) {
        log_.warning("services: the port cannot be kept for the next start: " + error);
    }
}

EmbeddedServices::~EmbeddedServices() { server_->stop(); }

}  // namespace scopa::services
