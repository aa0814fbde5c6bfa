#pragma once

namespace scopa {

// How the player is signed in to the leaderboard service. The numbers are
// stored and exchanged, so they are fixed.
enum class loginType : int {
    loggedOut = 0,
    facebook = 1,
    google = 2,
    gameCenter = 3,
};

}  // namespace scopa
