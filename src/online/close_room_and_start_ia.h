#pragma once

namespace engine {
class Device;
}

namespace scopa {

// The table state's CloseRoomAndStartIA, kept beside the room flow because
// it needs the room service, which the table state's layer may not know:
// closes and hides the room the device waits in alone, marks the match as a
// bot match, names the bot "Player" and six digits, and loads the match table.
void CloseRoomAndStartIA(engine::Device& device);

}  // namespace scopa
