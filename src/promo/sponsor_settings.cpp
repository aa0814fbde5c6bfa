/*
 * Builds the prefix for configuration requests from the set base, or else from the player
 * services' address.
 */
#include "promo/sponsor_settings.h"

#include "services/services_config.h"

namespace scopa {

std::string SponsorSettings::baseFor(engine::Device& device) const {
    std::string chosen = base;
    if (chosen.empty()) {
        const std::string& services = ::services::servicesConfig(device).baseUrl;
        if (services.empty()) return {};
        chosen = services + "/promo/";
    }
    // Names are appended directly, so "x/promo" must become "x/promo/".
    if (!chosen.ends_with("/")) chosen += "/";
    return chosen;
}

}  // namespace scopa
