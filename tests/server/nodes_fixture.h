#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include "child_process.h"
#include "engine/scratch_folder.h"
#include "server_fixture.h"

// Room nodes sharing a directory, as they run in production: a Redis of the
// test's own (no persistence, in a scratch folder, on a free loopback port)
// and real scopa-server processes beside it. Both are killed when the test
// ends, passed or failed.
namespace scopa::server::testing {

using Clock = std::chrono::steady_clock;

// Whether `done` holds within the wait, looked at every 10 ms.
inline bool eventually(const std::function<bool()>& done, std::chrono::milliseconds wait = 3000ms) {
    const auto deadline = Clock::now() + wait;
    while (!done() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    return done();
}

// The redis-server on the PATH, empty when there is none.
inline std::string redisServerProgram() {
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= paths.size();) {
        const std::size_t end = std::min(paths.find(':', start), paths.size());
        const std::filesystem::path candidate = std::filesystem::path(paths.substr(start, end - start)) / "redis-server";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

inline std::uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A throw-away Redis. stop() and start() take it away and bring it back on
// the same port, empty, as a restarted Redis with no persistence comes back.
class TestRedis {
public:
    TestRedis() : port_(freeLoopbackPort()) { start(); }

    void start() {
        process_ = std::make_unique<ChildProcess>(
            redisServerProgram().c_str(),
            std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                     "--appendonly", "no", "--dir", folder_.path().string()});
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!ping() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(ping()) << "redis-server did not start on port " << port_;
    }
    void stop() { process_.reset(); }
    // A Redis that hangs: its connections stay open and nothing answers.
    void pause() { process_->signal(SIGSTOP); }
    void resume() { process_->signal(SIGCONT); }

    std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

    // One command's answer: an integer or a string as text, an array's
    // elements as lines; empty when Redis cannot be reached.
    std::vector<std::string> ask(const std::vector<std::string>& words) const {
        std::vector<std::string> answer;
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, timeval{1, 0});
        if (!c || c->err) {
            if (c) redisFree(c);
            return answer;
        }
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& word : words) {
            argv.push_back(word.data());
            lengths.push_back(word.size());
        }
        auto* reply = static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        const auto text = [](const redisReply* r) {
            return r->type == REDIS_REPLY_INTEGER ? std::to_string(r->integer)
                   : r->str                       ? std::string(r->str, r->len)
                                                  : std::string();
        };
        if (reply && reply->type == REDIS_REPLY_ARRAY) {
            for (std::size_t i = 0; i < reply->elements; ++i) answer.push_back(text(reply->element[i]));
        } else if (reply) {
            answer.push_back(text(reply));
        }
        if (reply) freeReplyObject(reply);
        redisFree(c);
        return answer;
    }
    // The keys of the directory, all of them.
    std::vector<std::string> keys() const { return ask({"KEYS", "scopa:*"}); }

private:
    bool ping() const {
        const auto answer = ask({"PING"});
        return !answer.empty() && answer[0] == "PONG";
    }

    std::uint16_t port_;
    engine::testing::ScratchFolder folder_;
    std::unique_ptr<ChildProcess> process_;
};

// A scopa-server process that is one node of the directory.
class TestNode {
public:
    // Its log goes to `logFile` when one is given, else nowhere.
    TestNode(const TestRedis& redis, const std::string& name, std::vector<std::string> more = {},
             const std::filesystem::path& logFile = {}) {
        std::vector<std::string> flags{"--rooms", "127.0.0.1:0", "--directory", redis.url(), "--node", name,
                                       "--max-per-address", "0", "--max-rooms-per-address", "0"};
        flags.insert(flags.end(), more.begin(), more.end());
        if (logFile.empty()) {
            process_ = std::make_unique<ChildProcess>(SCOPA_SERVER_PATH, flags);
        } else {
            // The shell becomes the server, its standard error sent to the file.
            flags.insert(flags.begin(), {"-c", "exec \"$0\" \"$@\" 2>'" + logFile.string() + "'", SCOPA_SERVER_PATH});
            process_ = std::make_unique<ChildProcess>("/bin/sh", flags);
        }
        const std::string line = process_->readLine(8s);
        const auto at = line.rfind(':');
        EXPECT_NE(line.find("rooms listening on 127.0.0.1:"), std::string::npos) << "node " << name << " said: " << line;
        if (at != std::string::npos) port_ = static_cast<std::uint16_t>(std::atoi(line.c_str() + at + 1));
    }

    net::ServerAddress address() const { return {"127.0.0.1", port_}; }
    std::string text() const { return "127.0.0.1:" + std::to_string(port_); }
    asio::ip::tcp::endpoint endpoint() const { return {asio::ip::make_address("127.0.0.1"), port_}; }
    void kill() { process_->signal(SIGKILL), process_->waitForExit(5s); }
    // A stop as an operator asks for it; the exit status.
    int stop() {
        process_->signal(SIGTERM);
        return process_->waitForExit(5s);
    }

private:
    std::unique_ptr<ChildProcess> process_;
    std::uint16_t port_ = 0;
};

// A raw client that connects to `node` as `userId` of the classic world,
// showing `sessionKey` when it has one; its session key is kept in `key`.
struct NodeClient {
    NodeClient(const asio::ip::tcp::endpoint& node, const std::string& userId, const std::string& sessionKey = "")
        : client(std::make_unique<RawClient>(node)), user(userId) {
        client->send(net::ConnectRequest{"1Classica", userId, userId, sessionKey});
        if (auto connected = client->nextOf<net::ConnectedEvent>()) key = connected->sessionKey;
    }

    // The event after sending `request`; a Redirect is followed as the room
    // client follows it: to the node named, with the key, the same request.
    // `redirects` counts the hops.
    std::optional<net::Event> ask(const net::Request& request, int* redirects = nullptr) {
        client->send(request);
        for (int hop = 0; hop < 3; ++hop) {
            auto event = client->next(3000ms);
            const auto* redirect = event ? std::get_if<net::RedirectEvent>(&*event) : nullptr;
            if (!redirect) return event;
            if (redirects) ++*redirects;
            const auto to = net::parseServerAddress(redirect->address);
            if (!to) return event;
            client->send(net::DisconnectRequest{});
            client = std::make_unique<RawClient>(asio::ip::tcp::endpoint(asio::ip::make_address(to->host), to->port));
            client->send(net::ConnectRequest{"1Classica", user, user, key});
            auto connected = client->nextOf<net::ConnectedEvent>();
            EXPECT_TRUE(connected && connected->sessionKey == key) << "the session key did not come along";
            client->send(request);
        }
        ADD_FAILURE() << "more than 3 redirects";
        return std::nullopt;
    }

    std::unique_ptr<RawClient> client;
    std::string user;
    std::string key;
};

// A Redis of the test's own; tests are skipped where no redis-server is
// installed (scripts/install-deps.sh installs it, so CI runs them).
class NodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (redisServerProgram().empty()) GTEST_SKIP() << "redis-server is not installed";
        redis = std::make_unique<TestRedis>();
    }

    std::unique_ptr<TestRedis> redis;
};

}  // namespace scopa::server::testing
