#pragma once

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class MenuSemplice;

// The player-profile parts of the launcher: the leaderboard client Playfab
// (made once, kept across scenes), the profile widget with its login
// button, the leaderboard page PannelliMenu[1] and its button
// AbilitaPannello(1), and the sign-in screen drawn over everything while a
// login waits on it.
void buildLauncherProfile(engine::Device& device, engine::GameObject& canvas, MenuSemplice& menu);

}  // namespace scopa
