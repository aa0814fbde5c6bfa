#pragma once

#include "identity.h"
#include "player_services.h"
#include "services_settings.h"

namespace scopa::services {

// What the identity stand-in and the player services take of the services'
// settings, for the server and for the tests that put the parts together.
inline IdentitySettings identitySettings(const ServicesSettings& settings) {
    IdentitySettings identity;
    identity.passwordCost = settings.passwordCost;
    identity.tokenLifetime = settings.tokenLifetime;
    identity.loginFailuresPerMinute = settings.loginFailuresPerMinute;
    return identity;
}

inline PlayerServicesSettings playerSettings(const ServicesSettings& settings) {
    PlayerServicesSettings players;
    players.titleId = settings.titleId;
    players.ticketLifetime = settings.ticketLifetime;
    players.ticketsPerPlayer = static_cast<std::size_t>(settings.ticketsPerPlayer);
    players.statistics = settings.statistics;
    players.publicUrl = settings.publicUrl;
    return players;
}

}  // namespace scopa::services
