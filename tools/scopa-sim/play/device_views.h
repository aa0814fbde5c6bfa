#pragma once

#include <string>

#include "play/game_record.h"

namespace engine {
class Device;
}

namespace scopa {
class CustomScripts;
}

namespace scopa::sim {

// What the runner reads off one device of a game, as a person would see it
// or as its checks need it.

// The scene is the active one, and none is loading.
bool inScene(engine::Device& device, const char* scene);
// On the launcher, its script there, and connected to no room service: a
// player can pick a game now.
bool readyAtTheLauncher(engine::Device& device);
// Picks a game of the mode through random rooms, as the launcher's buttons
// do before it connects.
void pickRandomGame(engine::Device& device, bool falsetta);
// Leaves the room the game's way, or only drops the connection of a device
// with no room to leave.
void leaveTheRoom(engine::Device& device);

// The match table's controller, or null. The runner asks after every frame,
// so the one found is kept until it is gone or no longer active, which is
// when a search of the objects could find another.
CustomScripts* tableController(engine::Device& device);
// The results panel is up and has counted (its body shows).
bool resultsPanelShown(engine::Device& device);
// The opponent-disconnected panel is up with its body shown, which comes
// with its award.
bool opponentGonePanelDone(engine::Device& device);
// Cards played in the game under way, by the device's move log.
int playsInCurrentGame(engine::Device& device);
int storedTotalScore(engine::Device& device);
// Why the last match ended by force: at the table, the stored reason; on the
// launcher, which reads and clears it as it opens, the message it shows.
int disconnectionReason(engine::Device& device);
bool loggedIn(engine::Device& device);
// One line on where the device stands, for a failure's details.
std::string describeDevice(engine::Device& device);

// The device's end of the game that has just ended.
SideRecord recordSide(engine::Device& device);
// The bot's side of a bot game as the one device counted it: that device's
// opponent fields. The bot keeps no move log of its own.
SideRecord botSide(const SideRecord& host);

}  // namespace scopa::sim
