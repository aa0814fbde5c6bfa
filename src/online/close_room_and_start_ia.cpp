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
    MatchSetup& setup = device.statics<MatchSetup>();
    setup.IsFakeMatch = true;
    setup.PublicRandomPlayerName = ConstantVariables::RandomPlayerName(device.random());
    client.loadLevel(kMatchTableScene);
}

}  // namespace scopa
