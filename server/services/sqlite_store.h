#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "store.h"

namespace scopa::services {

// The store in one SQLite file, in write-ahead-log mode with a full sync at
// every commit: a call that returned is on disk, and survives the process
// being killed, or the machine losing power. One connection, one lock: the
// services write rarely (a post per finished game) and read from memory.
class SqliteStore final : public Store {
public:
    // Creates the file (readable by its owner only) and its tables when new.
    // Throws StoreError when it cannot.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;

    std::optional<std::string> titleId() override;
    void setTitleId(const std::string& titleId) override;

    AddUser addSocialUser(const SocialUser& user, UnixSeconds now) override;
    std::optional<SocialUser> socialUserByEmail(const std::string& email) override;
    std::optional<SocialUser> socialUser(std::uint64_t id) override;
    void replacePasswordHash(std::uint64_t userId, const std::string& passwordHash) override;
    void addAccessToken(const SecretRecord& token) override;
    std::optional<SecretRecord> accessToken(const Digest& hash) override;

    PlayerRecord addPlayer(std::uint64_t publicId, std::uint64_t socialUserId, UnixSeconds now) override;
    void setDisplayName(std::uint32_t player, const std::string& name) override;
    std::optional<std::uint32_t> playerOfSocialUser(std::uint64_t socialUserId) override;
    void setAvatar(std::uint32_t player, AvatarPicture picture) override;
    std::vector<Digest> addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) override;

    PostOutcome applyPost(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth, std::int64_t largest) override;
    std::vector<MonthWinner> monthWinners(int beforeYearMonth, int perMonth) override;

    std::uint32_t lastPlayerNumber() override;
    void forEachPlayer(const std::function<void(PlayerRecord&&)>& visit) override;
    // On a connection of its own, so that it runs beside the other calls
    // (the players' load at start) rather than after them.
    void forEachStanding(const std::string& statistic, const std::function<void(const StandingRecord&)>& visit) override;
    void forEachTicket(UnixSeconds now, const std::function<void(const SecretRecord&)>& visit) override;
    void purgeExpired(UnixSeconds now) override;
    bool revokeAccessToken(const Digest& hash) override;
    bool revokeTicket(const Digest& hash) override;
    std::optional<UnixSeconds> countLoginAttempt(const Digest& key, UnixSeconds now, UnixSeconds windowStart, int limit) override;
    void takeBackLoginAttempt(const Digest& key, UnixSeconds at) override;
    void rekeyEmails(int form, const std::function<std::string(const std::string&)>& keyOf) override;

    // Players with the numbers they carry, and statistics, in one
    // transaction: for benchmarks and load tests that need a board of
    // millions without millions of sign-ups.
    void addInBulk(const std::vector<PlayerRecord>& players, const std::vector<StatisticRecord>& statistics);

private:
    struct Statements;
    std::filesystem::path file_;
    std::mutex mutex_;
    std::unique_ptr<Statements> sql_;
    // The last `reached` stamp written; read from the file at the first post.
    std::optional<std::uint64_t> lastReached_;
};

}  // namespace scopa::services
