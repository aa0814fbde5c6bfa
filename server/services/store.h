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
    std::string passwordHash;  // Argon2id, in the string form of password_hash.h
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

// A player's points of "total_score" won in one calendar month, kept for
// the winners list.
struct MonthlyStanding {
    int yearMonth = 0;  // year * 12 + month - 1
    std::uint32_t player = 0;
    std::int64_t points = 0;
    std::uint64_t reached = 0;  // when the player reached these points
};

// One value of a statistics post, checked against its declaration already.
struct StatisticPost {
    std::string name;
    bool adds = false;  // a sum: the value is added to the total; otherwise it replaces it
    std::int64_t value = 0;
    bool countsMonthly = false;  // what it adds counts toward the month's points
};

// What a post changed, as the store keeps it now.
struct PostOutcome {
    // The new standings of the statistics whose value changed: a post that
    // leaves a value as it was keeps the moment that value was reached.
    std::vector<StatisticRecord> changes;
    std::optional<MonthlyStanding> month;
    // A statistic that would grow past what the store keeps: then nothing
    // of the post was written.
    std::string tooLarge;
};

// The value a post leaves on a statistic that holds `current` (none for no
// value yet); none when it would be larger than `largest` either way.
inline std::optional<std::int64_t> valueAfter(const StatisticPost& post, std::optional<std::int64_t> current, std::int64_t largest) {
    std::int64_t next = post.value;
    if (post.adds && current && __builtin_add_overflow(*current, post.value, &next)) return std::nullopt;
    if (next > largest || next < -largest) return std::nullopt;
    return next;
}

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

// A store on another machine that cannot be reached now (down, restarting,
// the network cut): the request is answered 503 with Retry-After, and the
// next one tries again. Whether a write that met it was kept is not known
// only when the connection broke during its commit; otherwise nothing was.
class StoreUnavailable : public StoreError {
public:
    using StoreError::StoreError;
};

// Everything the services keep. Each call is one atomic, durable step: when
// it returns, what it wrote survives the process being killed. One server
// keeps the hot data in memory and comes here only to make changes durable
// and to load everything once at start; servers that share a store
// (PostgreSQL) read it per request instead (SharedPlayerData). Calls may
// come from several threads at once.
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
    // Keeps a new ticket and revokes the player's live tickets but the
    // `keep` that expire last (the newest, to the second), in one step: the
    // hashes of those revoked.
    virtual std::vector<Digest> addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) = 0;

    // One post of a player's statistics, read, added up and written in one
    // transaction against the values kept, so that posts through several
    // servers at once add up: each changed value gets a new `reached`
    // stamp, above every stamp before it, and the month's points grow by
    // what a post that counts monthly adds. A value whose size would pass
    // `largest` refuses the whole post (PostOutcome::tooLarge).
    virtual PostOutcome applyPost(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth,
                                  std::int64_t largest) = 0;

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

    // Forgets tokens and tickets that have expired, and login attempts
    // older than an hour.
    virtual void purgeExpired(UnixSeconds now) = 0;

    // Forgets an access token or a session ticket before it expires; false
    // when it is unknown.
    virtual bool revokeAccessToken(const Digest& hash) = 0;
    virtual bool revokeTicket(const Digest& hash) = 0;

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
