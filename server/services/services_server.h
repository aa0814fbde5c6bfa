#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "services_backend.h"
#include "services_settings.h"

namespace scopa::services {

class PlayerServices;


// The player services behind an HTTP/1.1 listener: their data where the
// settings say (ServicesBackend), and a pool of request threads.
// The log is written from those threads through a lock; read it only after
// stop().
class ServicesServer {
public:
    // Opens (or creates) the database and loads it. Throws ServicesStartError.
    ServicesServer(ServicesSettings settings, engine::Log& log);
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    // Listens and starts serving on threads of its own; returns the port
    // (the real one when the settings asked for 0). Throws ServicesStartError.
    std::uint16_t start();
    // Stops listening, lets the requests under way finish, joins the threads.
    void stop();

    // "http://HOST:PORT", once started.
    std::string baseUrl() const;
    PlayerServices& players();
    const ServicesBackend& backend() const;

private:
    void warnOfMissingDecks();
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace scopa::services
