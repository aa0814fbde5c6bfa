#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pg_store.h"
#include "player_data.h"
#include "redis.h"

namespace scopa::services {

// Changes for the ranks to copy, gathered first and sent in one script.
class RankCopy {
public:
    void standing(const StatisticRecord& standing);
    void month(const MonthlyStanding& month);
    void card(const PlayerCard& card);
    bool empty() const { return arguments_.empty(); }
    std::size_t size() const { return arguments_.size() / 5; }
    const std::vector<std::string>& arguments() const { return arguments_; }

private:
    std::vector<std::string> arguments_;
};

// The prefix of every Redis key the servers of one store keep, so that
// stores sharing a Redis never mix their keys.
inline std::string redisPrefixOf(const std::string& storeId) { return "scopa:" + storeId + ":"; }

// What the ranks need done: nothing, a rebuild because they are missing
// (nothing to answer from) or may be behind (Redis restarted since they
// were built, or a statistic is new to them).
enum class RanksState { Current, Missing, Behind };

// The leaderboards in Redis, shared by every server of one store: a
// sorted set per declared statistic and one per month of "total_score"
// points, beside each player's card (what a row shows) and the map from
// public ids to players. Ties go to who reached the value first: a set
// orders equal scores by member, and each member is the moment the player
// reached the value (the store's stamp, 8 bytes big-endian) followed by
// the player's number (4 bytes); the score is the value, negated, so that
// the set's ascending order is the board's. A script replaces a player's
// member atomically, and never with an older one than it holds, so copies
// that arrive out of order end as the newest.
//
// Everything lives in one generation of keys, named by the marker key
// `live`; a rebuild fills the next generation from a snapshot of the store
// while the live one goes on answering (writes go to both), then makes it
// live in one step. Only the server holding the lock key rebuilds.
class RedisRanks {
public:
    // Over `pool`, which outlives the ranks; their keys start with `prefix`.
    RedisRanks(redis::Pool& pool, std::string prefix, std::vector<std::string> statistics);

    // Reads. StoreUnavailable when Redis cannot be reached, or holds no
    // ranks for now (lost, being rebuilt).
    void top(std::string_view statistic, std::size_t start, std::size_t count, const RowVisit& visit);
    // False when the ranks know no player with this public id.
    bool around(std::string_view statistic, std::uint64_t publicId, std::size_t count, const RowVisit& visit);
    std::vector<Champion> champions(int beforeYearMonth, int perMonth);

    // Copies changes into the live ranks and any being rebuilt.
    void copy(const RankCopy& changes);
    // True while Redis recently could not be reached: a write is refused
    // before the store keeps it.
    bool refusing() const { return pool_.refusing(); }

    RanksState state();
    // Rebuilds the ranks from `readSnapshot` (which reads the store at one
    // moment) when this server takes the lock: false when another server
    // holds it. Throws StoreError when the rebuild could not finish; then
    // the live ranks stay as they were.
    bool rebuild(const std::function<void(SnapshotVisit&)>& readSnapshot);

    const redis::Address& address() const { return pool_.address(); }

private:
    // A window of `statistic`'s board placed by `script` (one of the
    // windows' scripts), then its rows by a native ZRANGE and their players'
    // cards by one HMGET: Redis spends far less on native commands than on
    // carrying a hundred rows or cards into Lua and out again. A rebuild
    // that made another generation live in between may have dropped the
    // rows or cards the window names: a window short of either is read once
    // more. False when the script knows no such player.
    bool window(const redis::Script& script, std::string_view statistic, const std::vector<std::string>& arguments,
                const RowVisit& visit);
    std::string runId(redis::Connection& connection);
    void forgetOtherGenerations(redis::Connection& connection, const std::string& keep);

    redis::Pool& pool_;
    const std::string prefix_;
    const std::vector<std::string> statistics_;
    std::string statisticsList_;
};

}  // namespace scopa::services
