#pragma once

#include <cstdint>
#include <vector>

#include "engine/random.h"
#include "engine/ref.h"

namespace engine {
class Device;
}

namespace scopa {
class CustomScripts;
}

namespace scopa::sim {

// A seeded stand-in for a person at one device. It plays only through the
// taps a person makes (the controller's SelezionataCarta, with a CardId or
// -1), thinking 0.3 to 3 s of game time per action. It mostly plays
// sensible captures, now and then taps a card that is not its own or picks
// table cards that add up past the played card, and with the idle chance
// lets a turn run out so that the turn clock plays for it.
class RandomPlayer {
public:
    RandomPlayer(engine::Device& device, std::uint64_t seed, double idleChance);

    // Looks at the table after each frame of the device and taps when a
    // planned action is due.
    void act();

    // Moves the turn clock played for this player so far.
    int forcedMoves() const { return forcedMoves_; }

private:
    void planFromHand(CustomScripts& controller);
    void planCancel();
    double thinkingTime();
    double now() const;
    void countForcedMoves();
    CustomScripts* controller();

    engine::Device& device_;
    engine::Random random_;
    engine::Ref<CustomScripts> controller_;
    double idleChance_;
    int plannedTurn_ = -1;
    bool idleThisTurn_ = false;
    double nextActionAt_ = 0.0;
    std::vector<int> pendingTaps_;
    int lastMosseAuto_ = 0;
    int forcedMoves_ = 0;
};

}  // namespace scopa::sim
