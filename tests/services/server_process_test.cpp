/*
 * These tests run the real server program, and in two of them the load generator, as child
 * processes and judge them from outside: by the lines they print, their HTTP answers and their
 * exit codes. A server gets port 0 and prints the port it was given, so a test must read that line
 * before it can connect. Data lives in a scratch folder and a test backend that belong to the test
 * and outlast a single process, which is what lets a killed server be followed by another on the
 * same data.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "http_client.h"
#include "server/child_process.h"
#include "support/test_backend.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;
using scopa::server::testing::ChildProcess;
using namespace std::chrono_literals;

// scopa-server as a script runs it, on a free port; the base URL from the
// line it prints once it listens.
class ServicesProcess {
public:
    // Returns once the server has printed its first line or 30 seconds have passed. If that line
    // is not the expected one, the base stays empty, so tests assert on base() before they use it.
    // The extra flags come last, after the backend's own.
    ServicesProcess(const std::filesystem::path& data, const TestBackend& backend, std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--services", "127.0.0.1:0", "--data", data.string(), "--password-cost", "minimum"};
        const std::vector<std::string> stores = backend.flags();
        arguments.insert(arguments.end(), stores.begin(), stores.end());
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        process_ = std::make_unique<ChildProcess>(SCOPA_SERVER_PATH, arguments);
        const std::string line = process_->readLine(30s);
        const std::string prefix = "services listening on ";
        // The prefix has 22 characters, so the second argument is the newline's position less 22,
        // which leaves just the address and port. Without a newline the count is huge and substr
        // takes the rest of the line.
        if (line.starts_with(prefix)) base_ = "http://" + line.substr(prefix.size(), line.find('\n') - prefix.size());
    }
    const std::string& base() const { return base_; }
    ChildProcess& process() { return *process_; }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string base_;
};

// Signs up one fixed person, then trades the social token for a session ticket. An answer without
// a ticket gives an empty string, which the requests that follow would then fail on.
std::string logIn(HttpClient& http, const std::string& base) {
    http.post(base + "/social/register", json{{"first_name", "Mario"}, {"last_name", "Rossi"}, {"email", "m@example.org"}, {"password", "password1"}}.dump());
    const auto token = http.post(base + "/social/login", json{{"email", "m@example.org"}, {"password", "password1"}}.dump()).json();
    const auto login =
        http.post(base + "/client/login-with-social", json{{"title_id", "scopa"}, {"access_token", token["access_token"]}, {"create_account", true}}.dump());
    return login.json().value("session_ticket", "");
}

TEST(ServicesProcess, APostAnswered200SurvivesAKillRightAfter) {
    // Folder and backend are made once, outside the loop, while each round starts a new server on
    // them.
    engine::testing::ScratchFolder folder;
    TestBackend backend;
    HttpClient http;
    std::string ticket;
    for (int round = 1; round <= 3; ++round) {
        ServicesProcess server(folder.path() / "data", backend);
        ASSERT_FALSE(server.base().empty());
        // Only the first round logs in; the later ones use a ticket that a killed server issued.
        if (ticket.empty()) ticket = logIn(http, server.base());
        const auto before = http.get(server.base() + "/client/statistics?names=total_score", {"X-Session-Ticket: " + ticket});
        ASSERT_EQ(before.status, 200) << "the ticket outlives the kill";
        // Each round adds 700, so the three rounds find nothing, 700 and 1400. A higher total
        // would mean that a post was counted twice after a restart.
        const json expected = round == 1 ? json::array() : json{{{"name", "total_score"}, {"value", (round - 1) * 700}}};
        EXPECT_EQ(before.json()["statistics"], expected);
        const auto post = http.post(server.base() + "/client/statistics", json{{"statistics", {{{"name", "total_score"}, {"value", 700}}}}}.dump(),
                                    {"X-Session-Ticket: " + ticket});
        ASSERT_EQ(post.status, 200);
        // SIGKILL cannot be caught, so the server gets no chance to write anything on its way out:
        // what the next round finds was stored before the 200 was sent.
        server.process().signal(SIGKILL);
        // A death by signal is reported as a shell does, here 128 + 9 = 137. The wait also makes
        // sure that the old process is gone before the next one opens the same data.
        EXPECT_EQ(server.process().waitForExit(10s), 128 + SIGKILL);
    }
}

TEST(ServicesProcess, SigtermStopsItCleanlyAndBadFlagsAreRefused) {
    engine::testing::ScratchFolder folder;
    TestBackend backend;
    ServicesProcess server(folder.path() / "data", backend);
    ASSERT_FALSE(server.base().empty());
    // The connection stays open, idle: a stop closes it at once rather than
    // wait for its keep-alive time.
    HttpClient http;
    EXPECT_EQ(http.get(server.base() + "/champions").status, 200);
    server.process().signal(SIGTERM);
    // The limit is short on purpose of the check: a server waiting for the idle connection to time
    // out would overrun it.
    EXPECT_EQ(server.process().waitForExit(4s), 0);

    for (const std::vector<std::string>& flags : std::vector<std::vector<std::string>>{
             {"--services", "nowhere"}, {"--data", "x"}, {"--services", "127.0.0.1:0", "--title-id", "bad id"},
             {"--services", "127.0.0.1:0", "--ticket-rate", "-1"}, {"--services", "127.0.0.1:0", "--password-cost", "none"}}) {
        // Started directly, as a refused server prints no address to wait for. Exit code 2 stands
        // for bad flags, apart from the 0 of a clean stop.
        ChildProcess refused(SCOPA_SERVER_PATH, flags);
        EXPECT_EQ(refused.waitForExit(20s), 2) << flags[0] << ' ' << flags[1];
    }
}

// Connects made while the server takes none wait in the system's listen
// queue, all of them: a short queue would drop the first packet of the
// rest, and each of those connects would wait a second for its retry.
TEST(ServicesProcess, ConnectsWhileTheServerIsBusyAllWaitInTheListenQueue) {
    engine::testing::ScratchFolder folder;
    TestBackend backend;
    ServicesProcess server(folder.path() / "data", backend);
    ASSERT_FALSE(server.base().empty());
    const auto port = static_cast<std::uint16_t>(std::stoi(server.base().substr(server.base().rfind(':') + 1)));
    constexpr int kConnects = 32;
    std::vector<pollfd> connects;
    // A stopped process accepts nothing, but the kernel still completes handshakes for its
    // listening socket as long as the queue has room.
    server.process().signal(SIGSTOP);
    for (int n = 0; n < kConnects; ++n) {
        // Non-blocking, so connect() returns at once and the 32 attempts are under way together;
        // poll() tells later how each ended.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        connects.push_back({fd, POLLOUT, 0});
    }
    int established = 0;
    // Half a second is less than the one-second retry of a dropped packet, so a connect that did
    // not fit into the queue cannot slip in late and be counted.
    const auto deadline = std::chrono::steady_clock::now() + 500ms;
    while (established < kConnects && std::chrono::steady_clock::now() < deadline) {
        ::poll(connects.data(), connects.size(), 50);
        // Counted afresh on each pass, since poll() reports the state of all the sockets again and
        // adding up would count one twice.
        established = 0;
        for (const pollfd& entry : connects) {
            int error = -1;
            socklen_t length = sizeof error;
            ::getsockopt(entry.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            // Both conditions are needed: a connect still under way has no error yet but is not
            // writable, and a refused one can be writable with an error set. Starting from -1
            // keeps a failed getsockopt() from counting as success.
            if ((entry.revents & POLLOUT) != 0 && error == 0) ++established;
        }
    }
    // The server is woken and the sockets closed before the check, so a failure leaves neither
    // behind.
    server.process().signal(SIGCONT);
    for (const pollfd& entry : connects) ::close(entry.fd);
    EXPECT_EQ(established, kConnects);
}

TEST(ServicesProcess, ServicesAndRoomsRunTogether) {
    engine::testing::ScratchFolder folder;
    ChildProcess both(SCOPA_SERVER_PATH, {"--services", "127.0.0.1:0", "--data", (folder.path() / "data").string(), "--rooms", "127.0.0.1:0"});
    std::string lines;
    // Reads at most two lines and stops at the services one, so the rooms line has to come before
    // it for both checks to pass.
    for (int n = 0; n < 2 && lines.find("services listening") == std::string::npos; ++n) lines += both.readLine(30s);
    EXPECT_NE(lines.find("rooms listening on 127.0.0.1:"), std::string::npos) << lines;
    EXPECT_NE(lines.find("services listening on 127.0.0.1:"), std::string::npos) << lines;
    both.signal(SIGTERM);
    // One signal ends both halves, and the exit code is still that of a clean stop.
    EXPECT_EQ(both.waitForExit(20s), 0);
}

TEST(ServicesProcess, TheLoadGeneratorSignsUpPostsReadsAndReportsEveryKind) {
    engine::testing::ScratchFolder folder;
    TestBackend backend;
    // The load comes from a single address at a high rate. Both rates are set to 0 so that budgets
    // do not refuse it, as the report must show no errors.
    ServicesProcess server(folder.path() / "data", backend, {"--address-rate", "0", "--ticket-rate", "0"});
    ASSERT_FALSE(server.base().empty());
    const std::string address = server.base().substr(std::string("http://").size());
    ChildProcess load(SCOPA_SIM_PATH, {"services-load", "--services", address, "--players", "12", "--seconds", "1", "--rate", "200",
                                       "--connections", "3"});
    // Parsing with exceptions off turns bad output into a discarded value, which the is_object()
    // check reports as a plain failure.
    const json report = json::parse(load.readLine(60s), nullptr, false);
    EXPECT_EQ(load.waitForExit(60s), 0);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["players"], 12);
    EXPECT_EQ(report["errors"], 0);
    for (const char* kind : {"register", "login", "login_with_social", "display_name", "post"}) EXPECT_EQ(report["kinds"][kind]["count"], 12) << kind;
    // The reads are split between two kinds, and only their sum follows the rate: 200 a second for
    // one second, with room for one more at the edge.
    const int reads = report["kinds"]["around"].value("count", 0) + report["kinds"]["leaderboard"].value("count", 0);
    EXPECT_GT(reads, 100);
    EXPECT_LE(reads, 201) << "the rate is kept";
    EXPECT_GE(report["kinds"]["around"]["p99_ms"].get<double>(), report["kinds"]["around"]["p50_ms"].get<double>());
}

// Connection n talks to the n-th address: with the second one closed, every
// request of the second connection fails and the first's all pass.
TEST(ServicesProcess, TheLoadGeneratorSpreadsItsConnectionsOverTheAddressesAndTimesPosts) {
    engine::testing::ScratchFolder folder;
    TestBackend backend;
    ServicesProcess server(folder.path() / "data", backend, {"--address-rate", "0", "--ticket-rate", "0"});
    ASSERT_FALSE(server.base().empty());
    const std::string address = server.base().substr(std::string("http://").size());
    {
        // The same address given twice still makes two entries, one for each connection, so here
        // both reach the live server. With --writes the timed requests are posts.
        ChildProcess load(SCOPA_SIM_PATH, {"services-load", "--services", address + "," + address, "--players", "12", "--seconds", "1",
                                           "--rate", "100", "--connections", "2", "--writes"});
        const json report = json::parse(load.readLine(60s), nullptr, false);
        EXPECT_EQ(load.waitForExit(60s), 0);
        ASSERT_TRUE(report.is_object());
        EXPECT_EQ(report["errors"], 0);
        EXPECT_GT(report["kinds"]["write"].value("count", 0), 50);
        EXPECT_LE(report["kinds"]["write"].value("count", 0), 101) << "the rate is kept";
        EXPECT_GT(report.value("writes_per_second", 0.0), 50.0);
        EXPECT_FALSE(report["kinds"].contains("around")) << "posts instead of reads";
    }
    // A port that was just free has nothing listening on it, so connects to it fail at once
    // instead of waiting for a timeout.
    const std::string closed = "127.0.0.1:" + std::to_string(scopa::testing::freeLoopbackPort());
    ChildProcess load(SCOPA_SIM_PATH, {"services-load", "--services", address + "," + closed, "--players", "12", "--seconds", "1",
                                       "--rate", "100", "--connections", "2"});
    const json report = json::parse(load.readLine(60s), nullptr, false);
    // Failed requests make the generator exit with 1, yet it still prints its report first.
    EXPECT_EQ(load.waitForExit(60s), 1);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["kinds"]["register"]["count"], 12);
    // Twelve players over two connections make six each. The six on the closed address fail at
    // registration and go no further, so login_with_social is tried only six times.
    EXPECT_EQ(report["kinds"]["register"]["errors"], 6) << "the second connection's players, on the closed address";
    EXPECT_EQ(report["kinds"]["login_with_social"]["count"], 6);
    const int reads = report["kinds"]["around"].value("count", 0) + report["kinds"]["leaderboard"].value("count", 0);
    const int failed = report["kinds"]["around"].value("errors", 0) + report["kinds"]["leaderboard"].value("errors", 0);
    // About 100 reads are shared by the two connections, so roughly 50 fail and 50 pass. The
    // bounds ask for more than 30 of each, which leaves room for a slow machine.
    EXPECT_GT(failed, 30);
    EXPECT_LT(failed, reads - 30) << "the first connection's reads pass";
}

}  // namespace
}  // namespace scopa::services::testing
