#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "play/game_record.h"
#include "play/match_runner.h"

namespace scopa::sim {

// Checks that skipping idle frames changes nothing a game depends on. Before
// each game of the skipping runner, a second runner with the same options
// plays that game frame by frame and records the state digest of both
// devices after every frame; the skipping runner then compares its digest
// after every frame it runs with the one recorded for that frame. The first
// part that differs is reported with its frame and the frames skipped just
// before: one of them had work that nothing declared (a count kept per frame
// that its component does not tell of, a condition that reads the clock, a
// message in flight that its link does not tell of). After a fault the runs
// no longer match, so the rest of the run is not compared.
class ClockCheck {
public:
    explicit ClockCheck(const RunnerOptions& options);

    // Plays game `number` on both runners; the skipping runner's game.
    PlayedGame playGame(MatchRunner& skipping, int number);
    const std::vector<std::string>& faults() const { return faults_; }

private:
    void compare(const MatchRunner& skipping);
    void fault(const std::string& what);

    MatchRunner reference_;
    int game_ = 0;
    std::uint64_t firstFrame_ = 0;
    std::uint64_t lastCompared_ = 0;
    std::vector<std::vector<MatchRunner::PartDigest>> recorded_;
    std::vector<std::string> faults_;
};

}  // namespace scopa::sim
