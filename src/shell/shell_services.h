#pragma once

namespace engine {
class Device;
}

namespace scopa {

// Gives a player's device what the shell reaches outside the game: the
// analytics client, which the match and matchmaking events go to. Devices
// not given them (the simulator's, a headless opponent's, most tests') keep
// these hooks empty and log no event.
void attachShellServices(engine::Device& device);

}  // namespace scopa
