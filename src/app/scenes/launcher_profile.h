#pragma once

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class FacebookManager;
struct LauncherParts;

// The player-profile parts of the launcher. The leaderboard client Playfab
// (made once, kept across scenes) and the profile widget at the bottom left
// (the name, the picture, the login button), with the start screen's hooks
// for the no-connection message and the sign-out of the data reset.
FacebookManager& buildProfileWidget(const LauncherParts& parts);
// Page 1, the leaderboard, which needs the network.
engine::GameObject& buildLeaderboardPage(const LauncherParts& parts, FacebookManager& profile);
// The sign-in screen, drawn over everything while a login waits on it.
void buildSignInScreen(engine::Device& device);

}  // namespace scopa
