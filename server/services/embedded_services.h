#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/log.h"
#include "services_server.h"

namespace scopa::services {

// The player services inside the game's own process: the same server as
// scopa-server --services, on 127.0.0.1 and the port of its last run when
// that is free (another free one when not), with its database in a folder
// of the game's data folder, so that a game with no services setting has a
// working leaderboard alone on one machine. The game talks to it over HTTP
// like to any other.
class EmbeddedServices {
public:
    // Throws ServicesStartError when it cannot start.
    EmbeddedServices(const std::filesystem::path& dataFolder, const std::string& titleId);
    ~EmbeddedServices();
    EmbeddedServices(const EmbeddedServices&) = delete;
    EmbeddedServices& operator=(const EmbeddedServices&) = delete;

    const std::string& baseUrl() const { return baseUrl_; }

    static constexpr const char* kFolder = "services";

private:
    engine::Log log_{"services"};
    std::unique_ptr<ServicesServer> server_;
    std::string baseUrl_;
};

}  // namespace scopa::services
