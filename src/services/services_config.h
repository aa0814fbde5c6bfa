#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Device;
}

namespace services {

// Where one device finds its player services, set once at start from the
// settings (`services`, `title_id`, `winners_url`) or by a test. Per device
// (device.statics<ServicesConfig>()), so that two devices of one process may
// talk to different services.
struct ServicesConfig {
    // "http://HOST:PORT" of the sign-in stand-in and the player service;
    // empty while none is known, when every request fails with a log line.
    std::string baseUrl;
    // The game's title at the player service.
    std::string titleId = "scopa";
    // The base of the winners service; empty means the same as baseUrl.
    std::string winnersUrl;

    const std::string& winnersBase() const { return winnersUrl.empty() ? baseUrl : winnersUrl; }
    // True for an address at these services (under baseUrl, its scheme and
    // host in any case). Addresses that other players' data carry (their
    // pictures) are fetched only when they are, so that no player can make
    // this game ask anything of another host.
    bool isOwnAddress(std::string_view url) const;
};

ServicesConfig& servicesConfig(engine::Device& device);

// The base URL a `services` setting names: an http or https URL as it is
// (without a trailing "/"), or HOST:PORT as http://HOST:PORT; none for an
// empty setting, which means the services embedded in the game. Throws
// std::invalid_argument for anything else.
std::optional<std::string> servicesBaseUrl(const std::string& setting);

}  // namespace services
