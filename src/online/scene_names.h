#pragma once

#include <string>

namespace scopa {

// The scenes the room flow moves between. A table scene is named after the
// number of players in the room: one waits alone, two play.
inline constexpr const char* kLauncherScene = "LauncherScene";
// The first scene of the game, which brings up the launcher.
inline constexpr const char* kLoadingScene = "LoadingScene";
inline constexpr const char* kWaitingTableScene = "TableScene1";
inline constexpr const char* kMatchTableScene = "TableScene2";
// Where the start screen goes after repeated connection time-outs.
inline constexpr const char* kLoadingConnectionScene = "LoadingConnection";

inline std::string tableSceneFor(int playerCount) { return "TableScene" + std::to_string(playerCount); }

// A match table seats two, so no room the game opens takes more.
inline constexpr int kGiocatoriAlTavolo = 2;

}  // namespace scopa
