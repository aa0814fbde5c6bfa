#include <limits>

#include <gtest/gtest.h>

#include "play/game_plan.h"
#include "play/pause_schedule.h"

namespace scopa::sim {
namespace {

RaceOptions everything() {
    RaceOptions races;
    races.leaveChance = 0.5;
    races.joiners = 2;
    return races;
}

bool samePlan(const GamePlan& a, const GamePlan& b) {
    if (a.seed != b.seed || a.rematch != b.rematch || a.asFriends != b.asFriends) return false;
    if (a.leave.has_value() != b.leave.has_value() || a.joiners.size() != b.joiners.size()) return false;
    if (a.leave && (a.leave->who != b.leave->who || a.leave->how != b.leave->how ||
                    a.leave->when != b.leave->when || a.leave->afterPlays != b.leave->afterPlays ||
                    a.leave->delaySeconds != b.leave->delaySeconds)) {
        return false;
    }
    for (std::size_t i = 0; i < a.joiners.size(); ++i) {
        if (a.joiners[i].window != b.joiners[i].window || a.joiners[i].offsetSeconds != b.joiners[i].offsetSeconds) {
            return false;
        }
    }
    return true;
}

// The run's seed and the game's number decide a game, and nothing else:
// not the games played before it, nor which runner plays it.
TEST(GamePlan, DependsOnTheRunsSeedAndTheGamesNumberOnly) {
    const RaceOptions races = everything();
    EXPECT_TRUE(samePlan(planGame(7, 12, false, Pairing::Mixed, races), planGame(7, 12, false, Pairing::Mixed, races)));
    EXPECT_NE(planGame(7, 12, false, Pairing::Mixed, races).seed, planGame(7, 13, false, Pairing::Mixed, races).seed);
    EXPECT_NE(planGame(7, 12, false, Pairing::Mixed, races).seed, planGame(8, 12, false, Pairing::Mixed, races).seed);
    EXPECT_NE(streamSeed(99, 1), streamSeed(99, 2));
}

// Over many games the draws come out in the proportions asked for, and
// within their bounds.
TEST(GamePlan, DrawsLeavesAndJoinersWithinTheirWindows) {
    const RaceOptions races = everything();
    int leaves = 0, friends = 0, beforeTheDeal = 0;
    for (int game = 1; game <= 2000; ++game) {
        const GamePlan plan = planGame(3, game, false, Pairing::Mixed, races);
        friends += plan.asFriends;
        ASSERT_EQ(plan.joiners.size(), 2U);
        for (const JoinerPlan& joiner : plan.joiners) {
            EXPECT_NE(joiner.window, JoinWindow::WhileTheHostWaits) << "no host waits alone for a bot online";
            EXPECT_GE(joiner.givesUpAfter, 1.0);
            EXPECT_LE(joiner.givesUpAfter, 4.0);
        }
        if (!plan.leave) continue;
        ++leaves;
        EXPECT_NE(plan.leave->when, LeaveMoment::WhileTheHostWaits) << "online, nobody waits alone";
        EXPECT_GE(plan.leave->afterPlays, 0);
        EXPECT_LE(plan.leave->afterPlays, 35);
        beforeTheDeal += plan.leave->when == LeaveMoment::AsTheTableOpens;
        if (plan.leave->remainingGivesUpAfter) {
            EXPECT_EQ(plan.leave->how, WayOut::Drop);
        }
    }
    EXPECT_NEAR(leaves, 1000, 100);
    EXPECT_NEAR(friends, 1000, 100);
    EXPECT_GT(beforeTheDeal, 100);

    int whileWaiting = 0;
    for (int game = 1; game <= 200; ++game) {
        const GamePlan plan = planGame(3, game, true, Pairing::Friend, races);
        if (plan.leave) {
            EXPECT_EQ(plan.leave->who, Leaver::Host) << "the bot never leaves";
            if (plan.leave->when == LeaveMoment::WhileTheHostWaits) {
                ++whileWaiting;
                EXPECT_EQ(plan.leave->how, WayOut::Drop);
                EXPECT_LT(plan.leave->delaySeconds, 5.0) << "before the bot comes";
            }
        }
        for (const JoinerPlan& joiner : plan.joiners) {
            EXPECT_EQ(joiner.window, JoinWindow::WhileTheHostWaits);
            EXPECT_GE(joiner.offsetSeconds, 4.0);
            EXPECT_LE(joiner.offsetSeconds, 6.0);
        }
    }
    EXPECT_GT(whileWaiting, 10);
}

TEST(GamePlan, NoRacesDrawNoLeaveAndNoJoiner) {
    for (int game = 1; game <= 100; ++game) {
        const GamePlan plan = planGame(5, game, false, Pairing::Random, RaceOptions{});
        EXPECT_FALSE(plan.leave);
        EXPECT_TRUE(plan.joiners.empty());
        EXPECT_FALSE(plan.asFriends);
    }
}

// Stops of the asked length, at the asked rate on average; and no stop
// starts or ends before the time the schedule said it next would (a run may
// skip the frames up to that time).
TEST(PauseSchedule, StopsForTheirLengthAtTheirRate) {
    PauseSchedule pauses(2.0, 3.0);
    pauses.restart(11, 0.0);
    constexpr double kStep = 0.05;
    int starts = 0;
    double stopped = 0.0;
    bool was = pauses.stoppedAt(0.0);
    double changeAt = pauses.nextChangeAfter(0.0);
    for (double t = kStep; t < 60.0 * 60.0; t += kStep) {
        const bool now = pauses.stoppedAt(t);
        if (now != was) {
            EXPECT_GE(t, changeAt - 1e-9) << "a change before the one announced";
        }
        starts += now && !was;
        stopped += now ? kStep : 0.0;
        was = now;
        changeAt = pauses.nextChangeAfter(t);
    }
    // An hour at two a minute, three seconds each; stops that follow each
    // other at once read as one.
    EXPECT_NEAR(stopped, 120 * 3.0, 90.0);
    EXPECT_GT(starts, 80);
}

TEST(PauseSchedule, WithoutStopsTheDeviceNeverStops) {
    PauseSchedule pauses(0.0, 3.0);
    pauses.restart(1, 0.0);
    for (double t = 0.0; t < 600.0; t += 1.0) EXPECT_FALSE(pauses.stoppedAt(t));
    EXPECT_EQ(pauses.nextChangeAfter(10.0), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace scopa::sim
