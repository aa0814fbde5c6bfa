#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "server_fixture.h"

// Out of descriptors, the server waits before it tries to accept again
// instead of spinning on the listener, logs that once in a while, and takes
// the waiting connections once descriptors are free again.
namespace scopa::server::testing {
namespace {

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // the directory iterator's own
}

// Lowers this process's open-file limit for the scope of the object.
class LoweredFileLimit {
public:
    explicit LoweredFileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~LoweredFileLimit() { restore(); }
    void restore() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

int connectedSocket(const asio::ip::tcp::endpoint& server) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Loopback connects complete in the listener's backlog, accepted or not.
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    return fd;
}

TEST(AcceptBackoff, OutOfDescriptorsTheServerNeitherSpinsNorFloodsTheLogAndAcceptsOnceSomeAreFree) {
    RunningServer server;
    {
        // The server writes a warning before descriptors run out: the
        // sanitizers check a log write's streams the first time, with a pipe.
        RawClient early(server.endpoint);
        early.send(net::JoinLobbyRequest{});  // before connecting: refused with a warning
        early.send(net::ConnectRequest{"1Classica", "EARLY", "early"});
        ASSERT_TRUE(early.nextOf<net::ConnectedEvent>());
    }
    std::this_thread::sleep_for(100ms);  // the server has closed it too
    LoweredFileLimit limit(openDescriptors() + 2);
    const int first = connectedSocket(server.endpoint);
    const int second = connectedSocket(server.endpoint);
    // Every descriptor is used: the server cannot accept either of them.
    std::this_thread::sleep_for(1500ms);
    limit.restore();

    const Bytes connect = net::wire::encodeFrame(net::Request{net::ConnectRequest{"1Classica", "MARCO", "Marco"}});
    ASSERT_EQ(::write(first, connect.data(), connect.size()), static_cast<ssize_t>(connect.size()));
    pollfd entry{first, POLLIN, 0};
    EXPECT_EQ(::poll(&entry, 1, 5000), 1) << "the waiting connection was never served";
    ::close(first);
    ::close(second);
    server.stop();
    EXPECT_GE(server.log.count(engine::LogLevel::Warning), 2u);
    EXPECT_LE(server.log.count(engine::LogLevel::Warning), 6u);
    EXPECT_TRUE(server.log.contains("cannot accept"));
}

}  // namespace
}  // namespace scopa::server::testing
