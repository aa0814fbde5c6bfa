#pragma once

namespace engine {
class Device;
}

namespace scopa {

// Signs the player out everywhere the device keeps a sign-in: the social
// network's stored token, the player services' session and the profile
// picture next to the data folder. The leaderboard client goes too, with the
// names and scores it holds; the next launcher scene makes a fresh one.
void signOut(engine::Device& device);

}  // namespace scopa
