#include "play/game_plan.h"

#include "engine/random.h"

namespace scopa::sim {
namespace {

using engine::splitmix64;

constexpr double kRematchChance = 0.5;
// A game has 36 plays; a leave comes after one of the first 35, or before
// the deal.
constexpr int kLastPlayBeforeALeave = 35;
constexpr double kLeaveBeforeTheDealChance = 0.2;
constexpr double kGiveUpAfterADropChance = 0.3;
// Of a bot game's leaves, those of a host waiting alone; they come before
// the bot's 5 s are up.
constexpr double kLeaveWhileWaitingChance = 0.3;

LeavePlan planLeave(engine::Random& draw, bool againstBot) {
    LeavePlan leave;
    leave.who = againstBot || draw.value() < 0.5 ? Leaver::Host : Leaver::Opponent;
    leave.how = draw.value() < 0.5 ? WayOut::Exit : WayOut::Drop;
    if (againstBot && draw.value() < kLeaveWhileWaitingChance) {
        leave.when = LeaveMoment::WhileTheHostWaits;
        leave.how = WayOut::Drop;
        leave.delaySeconds = draw.range(0.5, 4.5);
    } else if (draw.value() < kLeaveBeforeTheDealChance) {
        leave.when = LeaveMoment::AsTheTableOpens;
        leave.delaySeconds = draw.range(0.0, 1.0);
    } else {
        leave.when = LeaveMoment::AfterAPlay;
        leave.afterPlays = draw.range(0, kLastPlayBeforeALeave + 1);
        leave.delaySeconds = draw.range(0.0, 3.0);
    }
    // The room of a dropped player keeps its seat for 10 s; the one left
    // behind may walk away before that.
    if (!againstBot && leave.how == WayOut::Drop && draw.value() < kGiveUpAfterADropChance) {
        leave.remainingGivesUpAfter = draw.range(0.5, 8.0);
    }
    return leave;
}

DropPlan planDrop(engine::Random& draw, bool againstBot, const RaceOptions& races) {
    DropPlan drop;
    drop.who = againstBot || draw.value() < 0.5 ? Leaver::Host : Leaver::Opponent;
    if (draw.value() < kLeaveBeforeTheDealChance) {
        // While the first hand is dealt.
        drop.when = LeaveMoment::AsTheTableOpens;
        drop.delaySeconds = draw.range(0.0, 2.5);
    } else {
        drop.afterPlays = draw.range(0, kLastPlayBeforeALeave + 1);
        drop.delaySeconds = draw.range(0.0, 3.0);
    }
    drop.seconds = draw.range(races.dropMinSeconds, races.dropMaxSeconds);
    return drop;
}

JoinerPlan planJoiner(engine::Random& draw, bool againstBot, bool leaves) {
    JoinerPlan joiner;
    joiner.givesUpAfter = draw.range(1.0, 4.0);
    if (againstBot) {
        // Around the 5 s after which the bot takes the empty seat.
        joiner.window = JoinWindow::WhileTheHostWaits;
        joiner.offsetSeconds = draw.range(4.0, 6.0);
    } else if (leaves && draw.value() < 0.5) {
        // While a dropped player's seat is still held.
        joiner.window = JoinWindow::AfterTheLeave;
        joiner.offsetSeconds = draw.range(0.2, 9.0);
    } else {
        // Before the first deal closes the room.
        joiner.window = JoinWindow::AsTheTableOpens;
        joiner.offsetSeconds = draw.range(0.0, 1.5);
    }
    return joiner;
}

}  // namespace

std::uint64_t streamSeed(std::uint64_t gameSeed, int stream) {
    return splitmix64(gameSeed ^ splitmix64(static_cast<std::uint64_t>(stream) + 1));
}

GamePlan planGame(std::uint64_t runSeed, int number, bool againstBot, Pairing pairing, const RaceOptions& races) {
    GamePlan plan;
    plan.seed = splitmix64(splitmix64(runSeed) ^ static_cast<std::uint64_t>(number));
    engine::Random draw(streamSeed(plan.seed, 0));
    plan.rematch = draw.value() < kRematchChance;
    plan.asFriends = pairing == Pairing::Friend || (pairing == Pairing::Mixed && draw.value() < 0.5);
    if (races.leaveChance > 0.0 && draw.value() < races.leaveChance) plan.leave = planLeave(draw, againstBot);
    for (int i = 0; i < races.joiners; ++i) plan.joiners.push_back(planJoiner(draw, againstBot, plan.leave.has_value()));
    // Drawn last, so that a run without cuts draws as it always did.
    if (races.dropChance > 0.0 && draw.value() < races.dropChance) plan.drop = planDrop(draw, againstBot, races);
    return plan;
}

}  // namespace scopa::sim
