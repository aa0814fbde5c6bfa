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
//
// In the falsetta mode it also arms the switch now and then and claims a
// random set of table cards worth 10 or less (sometimes tapping one too
// many, which clears the claim), drops a claim now and then, and as the
// decider of the opponent's falsetta trusts it, turns it over, or stays
// silent so that the automatic trust answers (never on the last play, where
// nothing would).
class RandomPlayer {
public:
    RandomPlayer(engine::Device& device, std::uint64_t seed, double idleChance);

    // Looks at the table after each frame of the device and taps when a
    // planned action is due.
    void act();
    // When act() next has something to do, for a run that skips idle frames
    // (see engine/idle.h): the time of the planned action that kept it
    // waiting, the next frame right after it tapped, and no time at all
    // while only the table can give it something to do.
    double idleUntil() const { return idleUntil_; }
    // Draws afresh from `seed` from now on, for runs that seed each game.
    void reseed(std::uint64_t seed) { random_.reseed(seed); }

    // Moves the turn clock played for this player so far.
    int forcedMoves() const { return forcedMoves_; }

private:
    // One thing a person does at the table.
    struct Action {
        enum class Kind { Tap, ArmSwitch, ConfirmClaim, CancelClaim };
        Kind kind = Kind::Tap;
        int card = 0;  // for a tap: the CardId, or -1 for nothing
    };

    void planFromHand(CustomScripts& controller);
    void planCancel();
    void planClaim();
    // Answers the opponent's pending falsetta when its time comes; true
    // while one waits for this player.
    bool decide(CustomScripts& controller);
    void perform(CustomScripts& controller, const Action& action);
    bool falsettaMode() const;
    double thinkingTime();
    double now() const;
    // Whether `when` is still to come; if so act() waits for it.
    bool notYet(double when);
    void countForcedMoves();
    CustomScripts* controller();

    engine::Device& device_;
    engine::Random random_;
    engine::Ref<CustomScripts> controller_;
    double idleChance_;
    int plannedTurn_ = -1;
    bool idleThisTurn_ = false;
    double nextActionAt_ = 0.0;
    std::vector<Action> pending_;
    // The pending falsetta this player has made up its mind about (by its
    // turn number, -1 while none waits), and what it will do.
    int decisionTurn_ = -1;
    bool willAnswer_ = false;
    bool willTrust_ = false;
    double decideAt_ = 0.0;
    int lastMosseAuto_ = 0;
    double idleUntil_ = 0.0;
    int forcedMoves_ = 0;
};

}  // namespace scopa::sim
