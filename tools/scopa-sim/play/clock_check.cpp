/*
 * Plays each game on two runners, one after the other, and compares them by state digests. The
 * reference runner goes first and its observer stores one digest list per frame; the skipping
 * runner then plays with compare as its observer, which finds the matching list by frame number.
 * That lookup needs both runners to start the game at the same frame count. The first fault ends
 * comparing for good, while the skipping runner still plays its games.
 */
#include "play/clock_check.h"

#include <sstream>

namespace scopa::sim {
namespace {

// Works on its own copy and changes nothing but the clock mode, so the two runners differ in that
// alone.
RunnerOptions everyFrame(RunnerOptions options) {
    options.clock = ClockMode::EveryFrame;
    return options;
}

}  // namespace

ClockCheck::ClockCheck(const RunnerOptions& options) : reference_(everyFrame(options)) {}

// Adding a fault also switches off further comparing, since playGame and compare both go on only
// while the list is empty.
void ClockCheck::fault(const std::string& what) {
    std::ostringstream line;
    line << "clock check, game " << game_ << ": " << what;
    faults_.push_back(line.str());
}

PlayedGame ClockCheck::playGame(MatchRunner& skipping, int number) {
    game_ = number;
    if (!faults_.empty()) return skipping.playGame(number);
    if (skipping.frameCount() != reference_.frameCount()) {
        fault("the runs start the game at different frames");
        return skipping.playGame(number);
    }
    // With both runners at frame 100, the first frame of the game is 101 and its digests land in
    // recorded_[0].
    firstFrame_ = reference_.frameCount() + 1;
    lastCompared_ = reference_.frameCount();
    recorded_.clear();
    reference_.setFrameObserver([this] { recorded_.push_back(reference_.stateDigest()); });
    const PlayedGame expected = reference_.playGame(number);
    reference_.setFrameObserver({});

    skipping.setFrameObserver([this, &skipping] { compare(skipping); });
    PlayedGame played = skipping.playGame(number);
    // The observer refers to this object and to the runner, so it is taken off once the game is
    // over.
    skipping.setFrameObserver({});
    if (!faults_.empty()) return played;

    // compare sees only the frames that the skipping runner ran, so a game that stopped early
    // would pass it; the end frame is checked for that.
    if (skipping.frameCount() != reference_.frameCount()) {
        fault("the game ends at frame " + std::to_string(skipping.frameCount()) + " instead of " +
              std::to_string(reference_.frameCount()));
    } else if (expected.record.has_value() != played.record.has_value() || expected.failure != played.failure ||
               expected.leftAsPlanned != played.leftAsPlanned) {
        fault("the game ended otherwise than frame by frame");
    } else if (played.record) {
        // Both digests start from the same value, so they differ only through the records. The
        // branch above has made sure that expected has a record when played has one.
        std::uint64_t want = 0;
        std::uint64_t got = 0;
        addToDigest(want, *expected.record);
        addToDigest(got, *played.record);
        if (want != got) fault("the game's record differs from the frame-by-frame game's");
    }
    return played;
}

void ClockCheck::compare(const MatchRunner& skipping) {
    if (!faults_.empty()) return;
    const std::uint64_t frame = skipping.frameCount();
    // If frame 120 was compared last and this is frame 125, then 125 - 120 - 1 = 4 frames were
    // skipped.
    const std::uint64_t skipped = frame - lastCompared_ - 1;
    lastCompared_ = frame;
    if (frame - firstFrame_ >= recorded_.size()) {
        fault("frame " + std::to_string(frame) + " is past the end of the frame-by-frame game");
        return;
    }
    const auto& expected = recorded_[frame - firstFrame_];
    const auto actual = skipping.stateDigest();
    // Parts are matched by position, and the first one that differs ends the comparison.
    for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        std::ostringstream what;
        what << "at frame " << frame << " (" << skipping.virtualSeconds() << " s), after " << skipped
             << " skipped frames, the " << expected[i].part << " differ from the frame-by-frame run";
        fault(what.str());
        return;
    }
}

}  // namespace scopa::sim
