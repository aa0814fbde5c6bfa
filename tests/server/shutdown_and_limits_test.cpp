#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace scopa::server::testing {
namespace {

class ShutdownTest : public ServerTest {};

TEST_F(ShutdownTest, DevicesInARoomHearTheServerIsGoingAwayWhenItStops) {
    RunningServer server;
    ServerPeer& master = addPeer("master", server.address());
    ServerPeer& guest = addPeer("guest", server.address());
    ASSERT_TRUE(master.client().connect("1Classica", "MARCO", "Marco"));
    ASSERT_TRUE(guest.client().connect("1Classica", "LUCA", "Luca"));
    ASSERT_TRUE(runUntil([&] { return master.client().isConnectedAndReady() && guest.client().isConnectedAndReady(); }));
    ASSERT_TRUE(master.client().createRoom("Tavolo", net::RoomOptions{2, 10'000, true, true}));
    ASSERT_TRUE(runUntil([&] { return master.client().inRoom(); }));
    ASSERT_TRUE(guest.client().joinRoom("Tavolo"));
    ASSERT_TRUE(runUntil([&] { return guest.client().inRoom(); }));

    server.stop();
    ASSERT_TRUE(runUntil([&] { return !master.client().isConnected() && !guest.client().isConnected(); }));
    EXPECT_TRUE(master.heard("disconnected: server going away"));
    EXPECT_TRUE(guest.heard("disconnected: server going away"));
}

TEST(ConnectionLimit, OneAddressGetsNoMoreThanItsBoundAndASlotFreesWhenOneCloses) {
    ServerSettings settings = loopbackSettings();
    settings.maxConnectionsPerAddress = 2;
    RunningServer server(settings);
    auto first = std::make_unique<RawClient>(server.endpoint);
    RawClient second(server.endpoint);
    first->send(net::ConnectRequest{"1Classica", "A", "A"});
    second.send(net::ConnectRequest{"1Classica", "B", "B"});
    ASSERT_TRUE(first->nextOf<net::ConnectedEvent>());
    ASSERT_TRUE(second.nextOf<net::ConnectedEvent>());
    RawClient third(server.endpoint);
    EXPECT_TRUE(third.closedWithin(2000ms));

    first.reset();
    // The server may not have seen the first close yet: a few tries.
    bool admitted = false;
    for (int attempt = 0; attempt < 20 && !admitted; ++attempt) {
        RawClient again(server.endpoint);
        again.send(net::ConnectRequest{"1Classica", "C", "C"});
        admitted = again.nextOf<net::ConnectedEvent>(100ms).has_value();
    }
    EXPECT_TRUE(admitted);
    server.stop();
    EXPECT_TRUE(server.log.contains("refused a connection from 127.0.0.1, which has 2 open already"));
}

// scopa-server as scripts run it: a child process whose standard output is
// read for its listening line.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> arguments) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        arguments.insert(arguments.begin(), SCOPA_SERVER_PATH);
        std::vector<char*> argv;
        for (std::string& word : arguments) argv.push_back(word.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, SCOPA_SERVER_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
    }

    // Standard output until it closes or the wait runs out.
    std::string readLine(std::chrono::milliseconds wait) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{out_, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    // The exit status, or -1 when it did not exit in time.
    int waitForExit(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    void signal(int number) { ::kill(pid_, number); }

private:
    pid_t pid_ = 0;
    int out_ = -1;
    bool exited_ = false;
};

TEST(ServerProcess, ListensOnAFreeLoopbackPortAndOnSigtermSaysGoodbyeToEveryClientThenExitsCleanly) {
    ServerProcess server({"--rooms", "127.0.0.1:0"});
    const std::string line = server.readLine(10'000ms);
    ASSERT_THAT(line, ::testing::MatchesRegex("rooms listening on 127\\.0\\.0\\.1:[0-9]+\n"));
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    ASSERT_GT(port, 0);

    RawClient client(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(port)));
    client.send(net::ConnectRequest{"1Classica", "MARCO", "Marco"});
    ASSERT_TRUE(client.nextOf<net::ConnectedEvent>(5000ms));
    server.signal(SIGTERM);
    EXPECT_TRUE(client.closedWithin(5000ms));
    EXPECT_TRUE(client.sawGoodbye);
    EXPECT_EQ(server.waitForExit(5000ms), 0);
}

TEST(ServerProcess, HelpTellsTheFlagsAndABadFlagIsRefused) {
    ServerProcess help({"--help"});
    std::string text;
    for (std::string part; !(part = help.readLine(5000ms)).empty();) text += part;
    for (const char* flag : {"--rooms", "--keep-alive", "--first-frame", "--frames-per-second", "--frame-burst",
                             "--max-per-address"}) {
        EXPECT_THAT(text, ::testing::HasSubstr(flag));
    }
    EXPECT_EQ(help.waitForExit(5000ms), 0);

    ServerProcess bad({"--rooms", "127.0.0.1:99999"});
    EXPECT_EQ(bad.waitForExit(5000ms), 2);
}

}  // namespace
}  // namespace scopa::server::testing
