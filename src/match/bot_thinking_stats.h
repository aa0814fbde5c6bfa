#pragma once

#include <algorithm>

namespace scopa {

// Per device: how long the strong bot's searches ran, for the simulator's
// figures (they are not shown to a player).
struct BotThinkingStats {
    int decisions = 0;
    double totalSeconds = 0.0;
    double slowestSeconds = 0.0;

    void add(double seconds) {
        ++decisions;
        totalSeconds += seconds;
        slowestSeconds = std::max(slowestSeconds, seconds);
    }
};

}  // namespace scopa
