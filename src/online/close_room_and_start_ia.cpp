/*
 * Nothing here waits: AutoStartIA::Update requests the closing once, polls the check on later
 * frames, then starts the match once.
 */
#include "online/close_room_and_start_ia.h"

#include "engine/device.h"
#include "net/room_client.h"
#include "online/scene_names.h"
#include "rules/constant_variables.h"
#include "rules/match_setup.h"

namespace scopa {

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
    // Set before the load: with one player seated, GameManager creates the match controller only
    // if this is true.
    setup.IsFakeMatch = true;
    setup.PublicRandomPlayerName = ConstantVariables::RandomPlayerName(device.random());
    net::roomClient(device).loadLevel(kMatchTableScene);
}

}  // namespace scopa
