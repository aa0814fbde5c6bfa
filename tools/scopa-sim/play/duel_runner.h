#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/bot_level.h"
#include "match/bot_thinking_stats.h"

namespace engine {
class Device;
}

namespace net {
class LocalRoomHub;
}

namespace scopa::sim {

class LevelPlayer;

struct DuelOptions {
    BotLevel a = BotLevel::Difficile;
    BotLevel b = BotLevel::Greedy;
    bool falsetta = false;
    std::uint64_t seed = 1;
    // The normale level's skill, fixed; none draws it for every game as
    // the game does (20 to 80).
    std::optional<float> skill;
    double step = 0.05;
};

// One game of a duel from level a's side: the points both sides scored and
// how long a's decisions thought.
struct DuelGame {
    int pointsA = 0;
    int pointsB = 0;
    BotThinkingStats thinkingA;
};

// Plays duplicate deals between two bot levels on one device, a bot game
// as a player meets it: the device goes from its launcher to a random room,
// the bot takes the seat after its five seconds, and the game is played to
// its results. One level plays the bot's seat (the game's bot, at that
// level) and the other the local player's (a LevelPlayer); each deal is
// played twice, the levels' seats swapped, with the same cards dealt to
// the same seats and the same first player.
class DuelRunner {
public:
    DuelRunner(const DuelOptions& options, int runnerIndex);
    ~DuelRunner();
    DuelRunner(const DuelRunner&) = delete;
    DuelRunner& operator=(const DuelRunner&) = delete;

    // Deal `number` (from 1): a on the local seat, then a on the bot's.
    // Throws std::runtime_error when a game stalls or the two games were
    // not dealt alike.
    std::array<DuelGame, 2> playDeal(int number);

private:
    struct Played;
    Played playGame(std::uint64_t dealSeed, std::uint64_t playerSeed, bool aOnLocalSeat);
    // Frames until `done`, the player (if any) acting after each.
    bool runUntil(LevelPlayer* player, const std::function<bool()>& done, double maxSeconds);

    DuelOptions options_;
    std::filesystem::path folder_;
    double now_ = 0.0;
    std::int64_t nowMs_ = 0;
    std::unique_ptr<net::LocalRoomHub> hub_;
    std::unique_ptr<engine::Device> device_;
};

}  // namespace scopa::sim
