/*
 * Ends the sign-in by clearing the social token, the player service session, the saved picture and
 * the live leaderboard client in turn.
 */
#include "profile/sign_out.h"

#include <filesystem>
#include <system_error>

#include "engine/device.h"
#include "profile/facebook_manager.h"
#include "profile/playfab.h"
#include "services/player_service_client.h"
#include "services/social_client.h"

namespace scopa {

void signOut(engine::Device& device) {
    ::services::SocialClient::of(device).forgetToken();
    ::services::PlayerServiceClient::of(device).signOut();
    std::error_code error;
    // With an error_code the call reports failure instead of throwing, and an absent picture is no
    // error.
    std::filesystem::remove(profilePicturePath(device), error);
    if (error) device.log().warning("sign-out: the profile picture stays: " + error.message());
    if (Playfab* client = Playfab::instance(device)) device.destroy(client->gameObject());
}

}  // namespace scopa
