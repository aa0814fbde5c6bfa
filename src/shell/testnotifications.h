#pragma once

#include <string>

#include "engine/component.h"

namespace engine {
class Device;
}

namespace scopa {

// The launcher's reminders: each time the launcher opens, every reminder of
// the game still pending is cancelled and the five below are set, so that
// they always count from the last opening. On a device without local
// notifications (headless) nothing happens.
//
//   1.5 days, 7 days     "Che ne dici di rilassarti un po con una partita a scopa?"  Frase1
//   16, 22 and 32 days   "Pronto per la sfida? Prova una partita a Scopa Falsetta!"  Frase2
class testnotifications : public engine::Component {
public:
    std::string Frase1 = "Che ne dici di rilassarti un po con una partita a scopa?";
    std::string Frase2 = "Pronto per la sfida? Prova una partita a Scopa Falsetta!";

    void Start() override;
};

struct NotificationExample {
    // One reminder `DelayTime` seconds from now, with a random id, sound,
    // vibration and light, the message icon tinted green and the game's icon.
    // `Slot` changes nothing.
    static void NotificationTotalCustom(engine::Device& device, double DelayTime, const std::string& Titolo,
                                        const std::string& Messaggio, const std::string& ShrtMsg, int Slot);
};

}  // namespace scopa
