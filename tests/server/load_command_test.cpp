/*
 * Runs the simulator as a child process against a room server living in the test's own process,
 * and judges it by what it prints and its exit status. The load tests read one line of JSON, on
 * success and on failure alike, and compare its counts with the rooms asked for. The play tests
 * capture standard error instead and expect a single line of explanation. Reads and waits have
 * time limits.
 */
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "child_process.h"
#include "server_fixture.h"

namespace scopa::server::testing {
namespace {

TEST(LoadCommand, PairsEveryConnectionAndCountsEachCallOnceDeliveredInOrder) {
    RunningServer server;
    const std::string address = "127.0.0.1:" + std::to_string(server.endpoint.port());
    ChildProcess load(SCOPA_SIM_PATH, {"load", "--server", address, "--rooms", "5", "--seconds", "1", "--rate", "10"});
    const std::string line = load.readLine(30'000ms);
    EXPECT_EQ(load.waitForExit(30'000ms), 0) << line;
    const auto report = nlohmann::json::parse(line);
    EXPECT_EQ(report["rooms"], 5);
    // Two connections to a room, so 5 rooms make 10.
    EXPECT_EQ(report["connections"], 10);
    // About ten moves per room, each 1 (master's own) or 3 calls on the wire.
    EXPECT_GT(report["calls"].get<int>(), 5 * 10);
    // Equal totals alone could hide a loss made up by a duplicate, so lost and out-of-order calls
    // are checked on their own as well.
    EXPECT_EQ(report["delivered"], report["calls"]);
    EXPECT_EQ(report["lost"], 0);
    EXPECT_EQ(report["out_of_order"], 0);
    EXPECT_EQ(report["errors"], 0);
    EXPECT_GT(report["relay_ms"]["p50"].get<double>(), 0.0);
    EXPECT_LE(report["relay_ms"]["p50"].get<double>(), report["relay_ms"]["max"].get<double>());
}

TEST(LoadCommand, SeveralGeneratorsShareTheRoomsAndAStormOfJoinsIsTimedWhileTheyPlay) {
    RunningServer server;
    const std::string address = "127.0.0.1:" + std::to_string(server.endpoint.port());
    // The server runs inside this test process, so our own pid is the one to measure; the memory
    // and processor time reported include the test's.
    ChildProcess load(SCOPA_SIM_PATH, {"load", "--server", address, "--rooms", "6", "--seconds", "2", "--rate", "5",
                                       "--generators", "3", "--storm", "4", "--server-pid", std::to_string(::getpid())});
    const std::string line = load.readLine(30'000ms);
    EXPECT_EQ(load.waitForExit(30'000ms), 0) << line;
    const auto report = nlohmann::json::parse(line);
    EXPECT_EQ(report["generators"], 3);
    // The 6 rooms are a total shared by the 3 generators, not 6 for each: 6 x 2 = 12. The storm's
    // 4 rooms are counted apart, with 4 x 2 = 8 joins.
    EXPECT_EQ(report["connections"], 12);
    EXPECT_EQ(report["delivered"], report["calls"]);
    EXPECT_EQ(report["storm"]["rooms"], 4);
    EXPECT_EQ(report["storm"]["joins"], 8);
    EXPECT_GT(report["storm"]["join_ms"]["max"].get<double>(), 0.0);
    EXPECT_GT(report["server"]["rss_kib"].get<long>(), 0);
    EXPECT_GE(report["server"]["cpu_seconds"].get<double>(), 0.0);
}

TEST(LoadCommand, AServerThatIsNotThereIsAnErrorAndExitStatus1) {
    // A port nobody listens on: one that was just free.
    std::uint16_t port = 0;
    {
        // The inner block destroys this server before the load starts, which frees the port; only
        // its number is kept.
        RunningServer gone;
        port = gone.endpoint.port();
    }
    ChildProcess load(SCOPA_SIM_PATH,
                      {"load", "--server", "127.0.0.1:" + std::to_string(port), "--rooms", "1", "--seconds", "1"});
    // A failed run still prints its JSON report, so the line is parsed before the exit status is
    // checked.
    const auto report = nlohmann::json::parse(load.readLine(30'000ms));
    EXPECT_GT(report["errors"].get<int>(), 0);
    EXPECT_EQ(load.waitForExit(30'000ms), 1);
}

// A server that closes connections beyond its bound for one address: the
// run ends at once with the error, not after the set-up's minute.
TEST(LoadCommand, ConnectionsTheServerClosesBeforeTheirRoomsPairEndTheRunAtOnce) {
    ServerSettings settings = loopbackSettings();
    // Four rooms need 8 connections, twice what this bound lets in from the one loopback address.
    settings.maxConnectionsPerAddress = 4;
    RunningServer server(settings);
    const auto started = std::chrono::steady_clock::now();
    ChildProcess load(SCOPA_SIM_PATH, {"load", "--server", "127.0.0.1:" + std::to_string(server.endpoint.port()),
                                       "--rooms", "4", "--seconds", "1"});
    // Longer than the set-up's minute, so a run that did wait it out would still be read, and
    // would fail on the 20 s check below.
    const auto report = nlohmann::json::parse(load.readLine(90'000ms));
    EXPECT_EQ(load.waitForExit(30'000ms), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20'000ms);
    EXPECT_GT(report["errors"].get<int>(), 0);
    EXPECT_EQ(report["delivered"], 0);
}

// scopa-sim play over a server that cannot be reached says why at once.
class PlayWithoutAServer : public ::testing::TestWithParam<std::string> {};

// Both parameters must give the same form of message: an address that refuses the connection and a
// host name that does not resolve.
TEST_P(PlayWithoutAServer, SaysSoInOneLineOnStandardErrorAndExits1) {
    const auto started = std::chrono::steady_clock::now();
    ChildProcess play(SCOPA_SIM_PATH, {"play", "--server", GetParam(), "--games", "1"}, ChildProcess::Stderr::Capture);
    const std::string said = play.readAll(30'000ms);
    EXPECT_EQ(play.waitForExit(5'000ms), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 8'000ms);
    // MatchesRegex must match the whole text, and neither [^\n]+ can cross a line end, so a second
    // line of output would fail. The first stands for the address, the second for the reason.
    EXPECT_THAT(said, ::testing::MatchesRegex("scopa-sim play: cannot reach the room server at [^\n]+: [^\n]+\n"));
}

// The server is destroyed on return, so the address names a port that was just in use and now has
// no listener.
std::string refusingAddress() {
    RunningServer gone;
    return "127.0.0.1:" + std::to_string(gone.endpoint.port());
}

// GoogleTest evaluates these values when it registers the tests, so refusingAddress() starts and
// stops its server before the first test runs. Names under .invalid are reserved and do not
// resolve.
INSTANTIATE_TEST_SUITE_P(Server, PlayWithoutAServer,
                         ::testing::Values(refusingAddress(), std::string("no-such-host.invalid:7450")));

}  // namespace
}  // namespace scopa::server::testing
