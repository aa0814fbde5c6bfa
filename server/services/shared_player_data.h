#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "declared_statistics.h"
#include "pg_store.h"
#include "player_data.h"
#include "redis_ranks.h"
#include "services_log.h"

namespace scopa::services {

// Player data that any number of servers share, each keeping nothing of
// its own between requests: accounts, tickets and every standing in
// PostgreSQL (PgStore), read per request; the leaderboards in Redis
// (RedisRanks). A change is committed to the store first and copied to
// the ranks before it is answered, so that every server's next read sees
// it; the store notes each change until the ranks have it, and a note
// left behind by a server that died in between is finished by another.
//
// In the background each server checks that the ranks are there and
// current (rebuilding them from the store when they are missing or may be
// behind, which one server at a time does) and finishes notes left
// behind.
class SharedPlayerData final : public PlayerData {
public:
    // Makes sure the ranks are there before it returns: rebuilds them, or
    // waits for the server that does. Throws StoreError when it cannot.
    SharedPlayerData(PgStore& store, RedisRanks& ranks, const std::vector<DeclaredStatistic>& statistics, ServicesLog& log);
    ~SharedPlayerData() override;

    // Values the ranks keep exactly: a score is a double.
    static constexpr std::int64_t kLargestValue = std::int64_t{1} << 53;

    std::optional<std::uint32_t> ticketOwner(const Digest& hash, UnixSeconds now) const override;
    void addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) override;
    bool revokeTicket(const Digest& hash) override;
    void purgeExpired(UnixSeconds now) override;

    std::optional<std::uint32_t> playerOfSocialUser(std::uint64_t socialUserId) override;
    std::pair<PlayerRecord, bool> addPlayer(std::uint64_t socialUserId, UnixSeconds now) override;
    std::optional<PlayerRecord> player(std::uint32_t number) const override;
    std::optional<PlayerRecord> playerById(std::uint64_t publicId) const override;
    void setDisplayName(std::uint32_t player, const std::string& name) override;
    void setAvatar(std::uint32_t player, AvatarPicture picture) override;
    std::size_t playerCount() const override;

    PostOutcome post(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth) override;
    std::vector<StatisticValue> statistics(std::uint32_t player) const override;
    void top(std::string_view statistic, std::size_t start, std::size_t count, const RowVisit& visit) const override;
    void around(std::string_view statistic, std::uint64_t publicId, std::size_t count, const RowVisit& visit) const override;
    std::vector<Champion> champions(int beforeYearMonth, int perMonth) override;

    // The last rebuild of the ranks this server made: seconds, or none.
    std::optional<double> lastRebuildSeconds() const;

private:
    bool declared(std::string_view statistic) const;
    void refuseWhileRanksAway() const;
    // Copies a change the store has committed (noted by `stamp`) to the ranks.
    void copyCommitted(const RankCopy& copy, std::uint64_t stamp);
    // Copies everything the ranks show of one player, as the store has it.
    void copyPlayer(std::uint32_t player) const;
    // Reads from the ranks; a failure wakes the upkeep.
    template <class Read>
    auto fromRanks(Read read) const;

    // Rebuilds the ranks if they need it and no other server is at it;
    // with `untilLive`, waits until there are ranks to answer from.
    void keepRanks(bool untilLive);
    // Copies the changes of notes older than `age` and settles them.
    void finishLeftNotes(std::chrono::seconds age);
    void upkeep();

    PgStore& store_;
    RedisRanks& ranks_;
    std::vector<std::string> statistics_;
    ServicesLog& log_;

    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<double> lastRebuild_;
    bool failing_ = false;  // the upkeep's last round failed (logged once)
    std::thread upkeep_;
};

}  // namespace scopa::services
