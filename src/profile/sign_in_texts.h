#pragma once

#include <string>

#include "services/social_client.h"

namespace scopa {

// The sign-in screen's own words, in Italian or in English (the device's
// language decides): why what the player typed was refused, and the line
// shown while a request is on its way.
std::string signInRefusalText(::services::SignInRefusal refusal, bool italian);
std::string signInWaitingText(bool italian);

}  // namespace scopa
