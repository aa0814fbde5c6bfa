#include "play/clock_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/idle.h"
#include "engine/world.h"

namespace scopa::sim {
namespace {

using ::testing::IsEmpty;
using ::testing::Not;

struct Setup {
    const char* name;
    GameMode mode;
    Opponent opponent;
    RaceOptions races{};
};

class SkippingIdleFrames : public ::testing::TestWithParam<Setup> {
protected:
    RunnerOptions options() const {
        RunnerOptions chosen;
        chosen.mode = GetParam().mode;
        chosen.opponent = GetParam().opponent;
        chosen.seed = 11;
        chosen.clock = ClockMode::Checked;
        chosen.races = GetParam().races;
        return chosen;
    }
};

// Every frame the skipping runner plays agrees with the same frame played
// frame by frame, across a rematch or a new meeting, and so do the games.
TEST_P(SkippingIdleFrames, PlaysEveryGameAsFrameByFrame) {
    MatchRunner runner(options());
    ClockCheck check(options());
    for (int game = 1; game <= 2; ++game) {
        const PlayedGame played = check.playGame(runner, game);
        EXPECT_TRUE(played.record || played.leftAsPlanned) << "game " << game << ": " << played.failure.value_or("");
    }
    EXPECT_THAT(check.faults(), IsEmpty());
    EXPECT_EQ(runner.errorLines(), 0);
}

// Most frames of a game have nothing due: a component that holds every frame
// without need shows here (the scenes' own test names it).
TEST(SkippingIdleFramesCount, RunsFewOfAGamesFrames) {
    RunnerOptions options;
    options.seed = 5;
    MatchRunner runner(options);
    ASSERT_TRUE(runner.playGame(1).record.has_value());
    // About a sixth run today.
    EXPECT_LT(runner.framesRun() * 3, runner.frameCount()) << runner.framesRun() << " of " << runner.frameCount();
}

INSTANTIATE_TEST_SUITE_P(Setups, SkippingIdleFrames,
                         ::testing::Values(Setup{"classic_online", GameMode::Classic, Opponent::Online},
                                           Setup{"falsetta_online", GameMode::Falsetta, Opponent::Online},
                                           Setup{"classic_bot", GameMode::Classic, Opponent::Bot},
                                           Setup{"falsetta_bot", GameMode::Falsetta, Opponent::Bot},
                                           // Messages held in flight, frames that stand still and
                                           // players who walk away: the deadlines the races add.
                                           Setup{"classic_races", GameMode::Classic, Opponent::Online,
                                                 RaceOptions{.latencyMs = 150,
                                                             .jitterMs = 100,
                                                             .pausesPerMinute = 3.0,
                                                             .pauseSeconds = 2.0,
                                                             .leaveChance = 0.5}}),
                         [](const auto& setup) { return std::string(setup.param.name); });

// A component that draws from the device's generator every frame while
// saying its Update only changes the picture: the check must catch it.
class ForgetfulSpinner : public engine::Component {
public:
    void Update() override { device().random().value(); }
    double updateIdleUntil(double) const override { return engine::kNoWork; }
};

TEST(ClockCheck, CatchesAnUpdateThatHidesItsWork) {
    RunnerOptions options;
    options.clock = ClockMode::Checked;
    options.seed = 3;
    MatchRunner runner(options);
    ClockCheck check(options);
    engine::GameObject& spinner = runner.host().createObject("spinner");
    runner.host().world().dontDestroyOnLoad(spinner);
    spinner.addComponent<ForgetfulSpinner>();
    check.playGame(runner, 1);
    ASSERT_THAT(check.faults(), Not(IsEmpty()));
    EXPECT_NE(check.faults().front().find("master random generator"), std::string::npos) << check.faults().front();
}

}  // namespace
}  // namespace scopa::sim
