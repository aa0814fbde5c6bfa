#include "online/close_room_and_start_ia.h"

#include <string>

#include "engine/device.h"
#include "engine/prefs.h"
#include "net/room_client.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "rules/constant_variables.h"
#include "rules/match_setup.h"

namespace scopa {
namespace {

// A name for the bot that is not the player's own. A fresh profile takes its
// nickname from the same draws, so with a fixed seed the bot's first draw of
// a later run would repeat it and both sides of the table would read alike.
std::string botName(engine::Device& device) {
    const std::string own = device.prefs().getString(kNomeFittizioKey, "");
    std::string name;
    do {
        name = ConstantVariables::RandomPlayerName(device.random());
    } while (name == own);
    return name;
}

}  // namespace

void CloseRoomAndStartIA(engine::Device& device) {
    net::RoomClient& client = net::roomClient(device);
    client.setRoomOpen(false);
    client.setRoomVisible(false);
}

bool StanzaChiusaSoloConMe(engine::Device& device) {
    const net::RoomClient& client = net::roomClient(device);
    // A second player makes the count 2, so the bot match stays off.
    return client.inRoom() && !client.roomIsOpen() && !client.roomIsVisible() && client.roomPlayerCount() == 1;
}

void StartIAMatch(engine::Device& device) {
    MatchSetup& setup = device.statics<MatchSetup>();
    setup.IsFakeMatch = true;
    setup.PublicRandomPlayerName = botName(device);
    net::roomClient(device).loadLevel(kMatchTableScene);
}

}  // namespace scopa
