#include "embedded_services.h"

namespace scopa::services {

EmbeddedServices::EmbeddedServices(const std::filesystem::path& dataFolder, const std::string& titleId) {
    ServicesSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.dataDir = dataFolder / kFolder;
    settings.titleId = titleId;
    // One player on one machine, so few threads; every connection comes
    // from loopback, one address group, and a leaderboard page fetches its
    // 20 row pictures at once, each on a connection of its own.
    settings.http.workerThreads = 2;
    settings.http.passwordThreads = 1;
    settings.http.connectionsPerAddress = 0;
    settings.http.keepAlive = std::chrono::seconds{2};
    server_ = std::make_unique<ServicesServer>(settings, log_);
    server_->start();
    baseUrl_ = server_->baseUrl();
}

EmbeddedServices::~EmbeddedServices() { server_->stop(); }

}  // namespace scopa::services
