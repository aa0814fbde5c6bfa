#pragma once

#include "engine/component.h"

namespace scopa {

// On the waiting table: a player left alone in a random room for 5 s gets
// the bot as opponent, once the service has closed the room with nobody else
// in it. Never in a friend match, where the host waits for the friend
// without limit.
class AutoStartIA : public engine::Component {
public:
    // Seconds this object has been waiting.
    float count = 0.0f;
    float TempoDelayAvviaIA = 5.0f;
    // The bot match has been asked for (the room asked to close); once per
    // waiting table.
    bool chiamato = false;

    void Start() override;
    void Update() override;
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

private:
    // Only a random room brings the bot.
    bool attende() const;

    // The service confirmed the room closed with this device alone, and the
    // match table is on its way.
    bool avviato_ = false;
};

}  // namespace scopa
