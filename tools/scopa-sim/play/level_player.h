#pragma once

#include <cstdint>
#include <optional>

#include "engine/random.h"
#include "engine/ref.h"
#include "match/bot_level.h"
#include "match/bot_thinking_stats.h"

namespace engine {
class Device;
}

namespace scopa {
class CustomScripts;
}

namespace scopa::sim {

// A bot level playing the local player's seat of a bot game, for the duel:
// it decides as that level's bot would from the local player's side (the
// game's bot code, the same view, its own seeded draws) and sends its moves
// and answers through the controller's own calls for the local player, as
// a player's taps end up doing. It answers after the bot's response delays.
class LevelPlayer {
public:
    LevelPlayer(engine::Device& device, BotLevel level, std::optional<float> skill);

    // A new game, its draws from `seed`: normale draws its skill for it
    // unless one was fixed.
    void newGame(std::uint64_t seed);
    // Looks at the table after each frame of the device.
    void act();
    // When act() next has something to do (see RandomPlayer::idleUntil).
    double idleUntil() const { return idleUntil_; }
    // The time its decisions took to think, over its life.
    const BotThinkingStats& thinking() const { return thinking_; }

private:
    int draw(int minInclusive, int maxInclusive) { return random_.range(minInclusive, maxInclusive + 1); }
    double delay(double min, double max);
    bool due(double when);
    void move(CustomScripts& controller);
    void answer(CustomScripts& controller);
    CustomScripts* controller();

    engine::Device& device_;
    BotLevel level_;
    std::optional<float> fixedSkill_;
    float skill_ = 50.0f;
    engine::Random random_;
    engine::Ref<CustomScripts> controller_;
    int IAFidato_ = 0;
    int plannedTurn_ = -1;
    double moveAt_ = 0.0;
    int answeredTurn_ = -1;
    std::optional<double> answerAt_;
    double idleUntil_ = 0.0;
    BotThinkingStats thinking_;
};

}  // namespace scopa::sim
