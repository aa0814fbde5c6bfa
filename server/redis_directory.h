#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "directory_scripts.h"
#include "net/rate_limited_log.h"
#include "net/room_directory.h"
#include "redis_link.h"

namespace engine {
class Log;
}

namespace scopa::server {

// What a node is told about the directory it shares with the other nodes.
struct DirectorySettings {
    RedisAddress redis;
    std::string node;       // its name among the nodes, unique while it lives
    std::string advertise;  // HOST:PORT, where other nodes send clients to it
    std::chrono::milliseconds heartbeatTtl{3'000};
    std::chrono::milliseconds heartbeatEvery{1'000};
    // A Redis that takes longer to answer is taken for gone.
    std::chrono::milliseconds replyLimit{1'000};
    // How long a room claimed for a client sent to its node waits for it.
    std::chrono::milliseconds claimLife{5'000};
};

// The node could not take its place in the directory.
class DirectoryStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The room directory on Redis (see directory_scripts.h for its keys), from
// the server's event loop: every question is one script run through a
// RedisLink that never blocks, answered when Redis replies, and what the
// node holds is written in one script per batch of the loop, only what
// changed. While Redis is away the node keeps its rooms and what changes in
// them, refuses the questions at once, and writes everything again when
// Redis is back, over whatever it had written before.
class RedisDirectory final : public net::RoomDirectory {
public:
    using Clock = RedisLink::Clock;

    RedisDirectory(DirectorySettings settings, engine::Log& log);
    ~RedisDirectory() override;

    // Blocks until the node has its name in the directory, at most `limit`.
    // Throws DirectoryStartError when another live node has that name or
    // Redis cannot be reached in time.
    void start(std::chrono::milliseconds limit);
    // For a node that stops: takes its keys out of the directory, so that no
    // client is sent to it meanwhile, waiting for that at most `limit`.
    void leave(std::chrono::milliseconds limit);

    // The server's loop watches fd() and calls onReadable() when it is
    // readable, tick() at nextDueAt() at the latest, and flush() at the end
    // of every batch.
    int fd() const { return link_.fd(); }
    void onReadable() { link_.onReadable(); }
    void tick(Clock::time_point now);
    Clock::time_point nextDueAt() const;
    void flush();
    void flushLog() { lines_.flush(); }

    bool isReady() const { return state_ == State::Ready; }

    void claimRandomRoom(const std::string& versionTag, const std::string& sessionKey, Answer done) override;
    void locateRoom(const std::string& versionTag, const std::string& name, Answer done) override;
    void registerRoom(const std::string& versionTag, const std::string& name, bool takesRandomJoins,
                      Answer done) override;
    void findFriends(const std::string& versionTag, const std::vector<std::string>& userKeys,
                     FriendsAnswer done) override;
    std::string freshRoomName(std::uint64_t number) const override;
    void publishUser(const std::string& versionTag, const std::string& userKey,
                     const std::optional<net::PublishedUser>& user) override;
    void publishRoom(const std::string& versionTag, const std::string& name,
                     std::optional<bool> takesRandomJoins) override;

private:
    enum class State {
        Down,       // no link to Redis
        Loading,    // linked; loading the scripts and taking the name
        NameTaken,  // another live node has the name: asked again at each beat
        Ready,
    };
    struct UserRecord {
        std::optional<net::PublishedUser> wanted, written;
        bool dirty = false;
    };
    struct RoomRecord {
        std::string order;  // the directory's, from the room's registration
        std::string openMember;
        bool exists = true, indexed = false;
        bool writtenExists = true, writtenIndexed = false;
        bool dirty = false;
    };

    // Runs the link alone until `done` or the deadline: at start and at the end.
    template <class Done>
    void runLinkUntil(Clock::time_point deadline, Done done);
    void linkUp();
    void linkDown(const std::string& why);
    void loadScripts();
    void takeName();
    void beat();
    void rejoin();
    void refused(const std::string& what, const struct redisReply* reply);
    // One script run; `done` hears its reply, or null when there is none.
    bool run(Script script, std::vector<std::string> arguments, RedisLink::Reply done);
    // For a question: none when not ready; the reason is then told to `done`.
    std::optional<std::string> notReady() const;
    void markRoom(const std::string& field, RoomRecord& room);
    void markUser(const std::string& field, UserRecord& user);
    void rewriteEverything();

    DirectorySettings settings_;
    engine::Log& log_;
    // At most a line a second while Redis is away, whatever the clients do.
    net::RateLimitedLog lines_;
    std::string heartbeatValue_;  // "INSTANCE ADDRESS"
    RedisLink link_;
    State state_ = State::Down;
    std::string downWhy_ = "not connected yet";
    std::array<std::string, static_cast<std::size_t>(Script::Count)> shas_;
    Clock::time_point nextBeatAt_{};
    bool joinedOnce_ = false;
    // A start or a beat is on its way: the next waits for its answer.
    bool exchanging_ = false;

    std::unordered_map<std::string, UserRecord> users_;  // by TAG USERID
    std::unordered_map<std::string, RoomRecord> rooms_;  // by TAG ROOM
    std::vector<std::string> dirtyUsers_, dirtyRooms_;
};

}  // namespace scopa::server
