#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "server_fixture.h"

namespace scopa::server::testing {
namespace {

// Two real devices, each with its own TCP connection to a real server on
// loopback, meet through the launcher and play a whole game to the results
// panels, checked against each other by the simulator, at the default ten
// times real time.
class FullGameOverServer : public ::testing::TestWithParam<const char*> {};

// One game of seed 11 through the server, and the simulator's JSON report.
nlohmann::json playOneGame(const RunningServer& server, std::vector<std::string> flags) {
    std::vector<std::string> arguments{"play", "--server", "127.0.0.1:" + std::to_string(server.endpoint.port()),
                                       "--games", "1", "--seed", "11", "--json"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    ChildProcess play(SCOPA_SIM_PATH, arguments);
    const std::string line = play.readLine(180'000ms);
    EXPECT_EQ(play.waitForExit(30'000ms), 0) << line;
    return line.empty() ? nlohmann::json::object() : nlohmann::json::parse(line);
}

TEST_P(FullGameOverServer, PlaysToTheEndAndBothDevicesAgree) {
    RunningServer server;
    const auto report = playOneGame(server, {"--mode", GetParam()});
    EXPECT_EQ(report["finished"], 1);
    EXPECT_EQ(report["desyncs"], 0);
    EXPECT_EQ(report["errors"], 0);
    EXPECT_EQ(report["moves"], 36);
    ASSERT_TRUE(report.contains("echo_ms"));
    EXPECT_GT(report["echo_ms"]["max"].get<double>(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, FullGameOverServer, ::testing::Values("classic", "falsetta"));

// A game whose guest has its socket reset under it in mid-match (the seed
// draws the guest): it connects again, takes its seat back, and the game
// plays on to the results on both devices, checked against each other.
TEST(FullGameOverServerWithACut, TheGuestWhoseSocketWasResetPlaysOnToTheResults) {
    RunningServer server;
    const auto report = playOneGame(server, {"--drop", "1:0.5"});
    EXPECT_EQ(report["drops"], 1);
    EXPECT_EQ(report["resumed"], 1);
    EXPECT_EQ(report["finished"], 1);
    EXPECT_EQ(report["desyncs"], 0);
    EXPECT_EQ(report["errors"], 0);
    EXPECT_EQ(report["moves"], 36);
    EXPECT_EQ(report["cuts"]["guest"], 1) << "the seed no longer cuts the guest";
}

// Over a server game time runs ten times real time, and the device counts
// its seat's time in game time: a cut of 14 game seconds outlasts what the
// device waits for its seat, though the server, counting real seconds, still
// holds it. The match ends as a lost link ends it, on both devices.
TEST(FullGameOverServerWithACut, ACutPastTheDevicesWaitEndsTheMatchWhileTheServerStillHoldsTheSeat) {
    ServerSettings settings = loopbackSettings();
    settings.limits.maxPlayerTtlMs = 3'000;
    RunningServer server(settings);
    const auto report = playOneGame(server, {"--drop", "1:14"});
    EXPECT_EQ(report["drops"], 1);
    EXPECT_EQ(report["ended_by_drop"], 1);
    EXPECT_EQ(report["failures"], nlohmann::json::array());
    EXPECT_EQ(report["desyncs"], 0);
}

}  // namespace
}  // namespace scopa::server::testing
