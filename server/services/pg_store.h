#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "postgres.h"
#include "store.h"

namespace scopa::services {

// A player as servers that share the store pass it round: the record and
// the stamp of its last change, so that an older copy never replaces a
// newer one.
struct PlayerCard {
    PlayerRecord record;
    std::uint64_t version = 0;
};

// Everything kept of one player that the ranks show, read at one moment.
struct PlayerStanding {
    std::optional<PlayerCard> card;
    std::vector<StatisticRecord> statistics;
    std::vector<MonthlyStanding> months;
};

// What a full read of the ranks' data hands over, batch by batch, all of
// it as it stood at one moment.
class SnapshotVisit {
public:
    virtual ~SnapshotVisit() = default;
    virtual void cards(std::span<const PlayerCard> cards) = 0;
    virtual void standings(const std::string& statistic, std::span<const StatisticRecord> standings) = 0;
    virtual void months(std::span<const MonthlyStanding> months) = 0;
};

// The store in a PostgreSQL database, which any number of servers can share:
// one schema, made or brought up to date at start (the version is in
// schema_version), every write one transaction committed before the call
// returns, collisions refused by the database's own unique constraints so
// that two servers racing cannot both win. A pool of connections serves
// the calls from several threads at once. What the database cannot take
// now throws StoreUnavailable.
class PgStore final : public Store {
public:
    // Connects, makes or migrates the schema. Throws StoreError
    // (StoreUnavailable when the database cannot be reached).
    PgStore(const std::string& conninfo, std::size_t connections,
            std::chrono::milliseconds queryTimeout = std::chrono::seconds(5));
    ~PgStore() override;

    static constexpr int kSchemaVersion = 1;

    std::optional<std::string> titleId() override;
    // Only when the store has none yet: the first server to set it wins.
    void setTitleId(const std::string& titleId) override;

    AddUser addSocialUser(const SocialUser& user, UnixSeconds now) override;
    std::optional<SocialUser> socialUserByEmail(const std::string& email) override;
    std::optional<SocialUser> socialUser(std::uint64_t id) override;
    void replacePasswordHash(std::uint64_t userId, const std::string& passwordHash) override;
    void addAccessToken(const SecretRecord& token) override;
    std::optional<SecretRecord> accessToken(const Digest& hash) override;

    PlayerRecord addPlayer(std::uint64_t publicId, std::uint64_t socialUserId, UnixSeconds now) override;
    std::optional<std::uint32_t> playerOfSocialUser(std::uint64_t socialUserId) override;
    void setDisplayName(std::uint32_t player, const std::string& name) override;
    void setAvatar(std::uint32_t player, AvatarPicture picture) override;
    std::vector<Digest> addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) override;

    PostOutcome applyPost(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth, std::int64_t largest) override;
    std::vector<MonthWinner> monthWinners(int beforeYearMonth, int perMonth) override;

    std::uint32_t lastPlayerNumber() override;
    void forEachPlayer(const std::function<void(PlayerRecord&&)>& visit) override;
    void forEachStanding(const std::string& statistic, const std::function<void(const StandingRecord&)>& visit) override;
    void forEachTicket(UnixSeconds now, const std::function<void(const SecretRecord&)>& visit) override;
    void purgeExpired(UnixSeconds now) override;
    bool revokeAccessToken(const Digest& hash) override;
    bool revokeTicket(const Digest& hash) override;
    std::optional<UnixSeconds> countLoginAttempt(const Digest& key, UnixSeconds now, UnixSeconds windowStart, int limit) override;
    void takeBackLoginAttempt(const Digest& key, UnixSeconds at) override;
    void rekeyEmails(int form, const std::function<std::string(const std::string&)>& keyOf) override;

    // ---- For servers that share the store and keep the ranks elsewhere.

    // A random id made with the schema: it names what is kept for this
    // store elsewhere (the ranks), so that two stores never mix theirs.
    const std::string& storeId() const { return storeId_; }
    // From now on, every change of what the ranks show (a new player, a
    // name, a picture, a post) also notes its stamp as unsettled, in its
    // own transaction, until settle() says the ranks have it: a server
    // that dies between its commit and its copy to the ranks leaves the
    // note behind for another to finish.
    void noteRankChanges() { noting_ = true; }
    void settle(std::uint64_t stamp);
    // Notes older than `age`, the oldest first: (stamp, player).
    std::vector<std::pair<std::uint64_t, std::uint32_t>> unsettled(std::chrono::seconds age, std::size_t limit);

    std::optional<SecretRecord> ticket(const Digest& hash);
    std::optional<PlayerCard> card(std::uint32_t number);
    std::optional<PlayerCard> cardByPublicId(std::uint64_t publicId);
    // A new player, unless the social user has one (nullopt then) or the
    // public id is taken (an empty card with version 0).
    std::optional<PlayerCard> addPlayerCard(std::uint64_t publicId, std::uint64_t socialUserId, UnixSeconds now);
    PlayerCard renamePlayer(std::uint32_t player, const std::string& name);
    PlayerCard repicturePlayer(std::uint32_t player, AvatarPicture picture);
    // The player's values of these statistics, by name.
    std::vector<std::pair<std::string, std::int64_t>> statisticsOf(std::uint32_t player, const std::vector<std::string>& names);
    PlayerStanding standingOf(std::uint32_t player, const std::vector<std::string>& statistics);
    std::size_t playerCount();
    // Everything the ranks show, as it stood at one moment: the players'
    // cards, the standings of `statistics` in board order, every month's
    // points.
    void snapshot(const std::vector<std::string>& statistics, SnapshotVisit& visit);

    // The connections, for the other stores kept in the same database.
    pg::Pool& pool() { return pool_; }

    // Players with the numbers they carry, and statistics, in one
    // transaction (COPY): for benchmarks and load tests that need a board
    // of millions without millions of sign-ups.
    void addInBulk(const std::vector<PlayerRecord>& players, const std::vector<StatisticRecord>& statistics);

private:
    void migrate();
    PlayerCard changeCard(const pg::Statement& statement, pg::Params params);
    // Runs `query` through a cursor inside `connection`'s transaction,
    // handing each batch of rows to `visit`.
    static void stream(pg::Connection& connection, const std::string& query, const pg::Params& params,
                       const std::function<void(const pg::Result&)>& visit);

    pg::Pool pool_;
    std::string storeId_;
    bool noting_ = false;
};

}  // namespace scopa::services
