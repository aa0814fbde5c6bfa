#pragma once

namespace engine {
class Device;
}

namespace scopa {

// The table state's CloseRoomAndStartIA, kept beside the room flow because
// it needs the room service, which the table state's layer may not know.
// It is split in two because the room's own word decides: the first half
// asks the service to close and hide the room the device waits in; the
// second, once the service has confirmed that the room is closed with this
// device alone in it, marks the match as a bot match, names the bot
// "Player" and six digits, and loads the match table. A player the service
// seated before the room closed is heard of first, and is played against
// online instead.
void CloseRoomAndStartIA(engine::Device& device);
// The room the device waits in is closed, hidden and holds only this device.
bool StanzaChiusaSoloConMe(engine::Device& device);
void StartIAMatch(engine::Device& device);

}  // namespace scopa
