#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scopa::services {

using UnixSeconds = std::int64_t;
// What the store keeps of a secret (an access token, a session ticket): its
// hash, never the secret itself.
using Digest = std::array<std::uint8_t, 32>;

// An account of the identity stand-in.
struct SocialUser {
    std::uint64_t id = 0;
    std::string email;  // lower-case, the key people log in with
    std::string firstName;
    std::string lastName;
    std::string passwordHash;  // Argon2id, in libsodium's string form
};

// An access token or a session ticket: `owner` is the social user id for a
// token, the player number for a ticket.
struct SecretRecord {
    Digest hash{};
    std::uint64_t owner = 0;
    UnixSeconds expiresAt = 0;
};

// The picture a player shows beside their name. It is always the identity
// service's public picture of the player's own social user, in one of its
// sizes, so the store keeps only which size: the address is written out when
// it is read, against the services' public base address. It survives the
// services moving to another address, and no client chooses what other
// players' games fetch.
enum class AvatarPicture : std::uint8_t { None, Small, Normal, Large, Square };

// The fields in this order fill 64 bytes, a cache line, without padding:
// the services hold one per player in memory.
struct PlayerRecord {
    std::optional<std::string> displayName;
    std::uint64_t publicId = 0;  // the player id clients see, as 16 hex digits
    std::uint64_t socialUserId = 0;
    std::uint32_t number = 0;  // dense, from 1, the store's own key
    AvatarPicture avatar = AvatarPicture::None;
};

struct StatisticRecord {
    std::uint32_t player = 0;
    std::string name;
    std::int64_t value = 0;
    std::uint64_t reached = 0;  // when the player reached this value
};

// One player's standing on one statistic, as the start-up load reads them.
struct StandingRecord {
    std::int64_t value = 0;
    std::uint64_t reached = 0;
    std::uint32_t player = 0;
};

// Points of "total_score" won in one calendar month, kept for the winners list.
struct MonthlyPointsChange {
    int yearMonth = 0;  // year * 12 + month - 1
    std::uint32_t player = 0;
    std::int64_t add = 0;
    std::uint64_t reached = 0;
};

struct MonthWinner {
    int yearMonth = 0;
    int rank = 0;  // 1 to 3
    std::uint32_t player = 0;
    std::int64_t points = 0;
};

enum class AddUser { Added, EmailTaken, IdTaken };

// A storage failure (disk full, corrupt file): the request that met it is
// answered with an error and nothing of it is kept.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything the services keep. Each call is one atomic, durable step: when
// it returns, what it wrote survives the process being killed. The services
// keep the hot data in memory and come here only to make changes durable and
// to load everything once at start, so a bigger backend (PostgreSQL, or
// Redis with its sorted sets taking over the ranks) needs only these calls.
// Calls may come from several threads at once.
class Store {
public:
    virtual ~Store() = default;

    // The title the data belongs to; none for a new store.
    virtual std::optional<std::string> titleId() = 0;
    virtual void setTitleId(const std::string& titleId) = 0;

    virtual AddUser addSocialUser(const SocialUser& user, UnixSeconds now) = 0;
    virtual std::optional<SocialUser> socialUserByEmail(const std::string& email) = 0;
    virtual std::optional<SocialUser> socialUser(std::uint64_t id) = 0;
    virtual void replacePasswordHash(std::uint64_t userId, const std::string& passwordHash) = 0;
    virtual void addAccessToken(const SecretRecord& token) = 0;
    virtual std::optional<SecretRecord> accessToken(const Digest& hash) = 0;

    // The caller checks that the public id and the social user are new.
    virtual PlayerRecord addPlayer(std::uint64_t publicId, std::uint64_t socialUserId, UnixSeconds now) = 0;
    // The number of the player of a social user, if it has one.
    virtual std::optional<std::uint32_t> playerOfSocialUser(std::uint64_t socialUserId) = 0;
    virtual void setDisplayName(std::uint32_t player, const std::string& name) = 0;
    virtual void setAvatar(std::uint32_t player, AvatarPicture picture) = 0;
    virtual void addTicket(const SecretRecord& ticket) = 0;

    // New values of some statistics of one player, and the month's points
    // when "total_score" grew, in one transaction.
    virtual void writeStatistics(const std::vector<StatisticRecord>& values,
                                 const std::optional<MonthlyPointsChange>& monthly) = 0;

    // The top `perMonth` of every month before `beforeYearMonth`, the newest
    // month first and best first within a month; equal points by who reached
    // them first.
    virtual std::vector<MonthWinner> monthWinners(int beforeYearMonth, int perMonth) = 0;

    // The start-up load. The highest player number so far (0 for none)
    // sizes what holds them.
    virtual std::uint32_t lastPlayerNumber() = 0;
    virtual void forEachPlayer(const std::function<void(PlayerRecord&&)>& visit) = 0;
    // The standings of one statistic in board order (the highest value
    // first, equal values by who reached them first), so that the ranks
    // are built from them as they come, without a sort.
    virtual void forEachStanding(const std::string& statistic, const std::function<void(const StandingRecord&)>& visit) = 0;
    virtual void forEachTicket(UnixSeconds now, const std::function<void(const SecretRecord&)>& visit) = 0;
    // The highest `reached` stamp ever written, so that new ones stay above it.
    virtual std::uint64_t lastReached() = 0;

    // Forgets tokens and tickets that have expired, and login attempts
    // older than an hour.
    virtual void purgeExpired(UnixSeconds now) = 0;

    // Forgets an access token or a session ticket before it expires; false
    // when it is unknown.
    virtual bool revokeAccessToken(const Digest& hash) = 0;
    virtual bool revokeTicket(const Digest& hash) = 0;
    // Revokes a player's live tickets but the `keep` that expire last (the
    // newest, to the second): the hashes of those revoked.
    virtual std::vector<Digest> revokeTicketsBeyond(std::uint32_t player, std::size_t keep, UnixSeconds now) = 0;

    // The attempts to log in to one address (`key`, a hash of the address
    // as addresses are compared), for its budget of failures. Counts an
    // attempt at `now` unless `limit` are counted after `windowStart`
    // already: none when it was counted, otherwise the oldest of those (the
    // budget has room again once that one leaves the window). A login that
    // turns out right takes its attempt back, so that only failures stay.
    virtual std::optional<UnixSeconds> countLoginAttempt(const Digest& key, UnixSeconds now, UnixSeconds windowStart,
                                                         int limit) = 0;
    virtual void takeBackLoginAttempt(const Digest& key, UnixSeconds at) = 0;

    // Rewrites every stored e-mail address as `keyOf` forms it, once: when
    // the store was last brought to a lower `form`. An address whose new
    // form another account holds already keeps its old one (the oldest
    // account takes the new form), so that both accounts can still log in.
    virtual void rekeyEmails(int form, const std::function<std::string(const std::string&)>& keyOf) = 0;
};

}  // namespace scopa::services
