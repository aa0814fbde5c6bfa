/*
 * Checks what a request asks, then hands it to the player data behind `data_`, which does the
 * keeping and finding. A login trades an identity token for a session ticket, and playerForTicket
 * turns that ticket back into the player number the per-player operations take. Tickets reach the
 * data only as hashes, and public ids are parsed from their text form first. Times come from
 * `clock_` and are passed along, so ticket expiry and month boundaries follow one clock.
 */
#include "player_services.h"

#include <algorithm>

#include "api_error.h"
#include "avatar_address.h"
#include "memory_player_data.h"
#include "player_directory.h"
#include "secrets.h"
#include "text_rules.h"

namespace scopa::services {
namespace {

constexpr UnixSeconds kPurgeInterval = 3600;
constexpr int kWinnersPerMonth = 3;

void checkMax(std::int64_t max) {
    if (max < 1 || max > PlayerServices::kMaxEntries) throw badRequest("max must be from 1 to 100");
}

void checkStatisticName(std::string_view statistic) {
    if (!isStatisticName(statistic)) throw badRequest("statistic must be 1 to 64 of A-Z a-z 0-9 _ - .");
}

// A malformed id is refused here as a bad request, which keeps it apart from a well-formed id that
// no player has.
std::uint64_t publicIdOf(std::string_view playerId) {
    const auto publicId = parsePlayerId(playerId);
    if (!publicId) throw badRequest("player_id must be 16 hexadecimal digits");
    return *publicId;
}

}  // namespace

// Members are initialised in the order the class declares them, so `clock_` must stay declared
// before `nextPurge_`, which calls it. Starting at the present time makes the first login purge.
PlayerServices::PlayerServices(PlayerData& data, Identity& identity, PlayerServicesSettings settings, WallClock clock)
    : data_(data), identity_(identity), settings_(std::move(settings)), clock_(std::move(clock)), nextPurge_(clock_()) {}

// `ownData_` is declared first, so it is built from `settings` and `clock` before they are moved
// from, and before `data_` is bound to it. Reordering the members would break both.
PlayerServices::PlayerServices(Store& store, Identity& identity, PlayerServicesSettings settings, WallClock clock)
    : ownData_(std::make_unique<MemoryPlayerData>(store, settings.statistics, clock())),
      data_(*ownData_),
      identity_(identity),
      settings_(std::move(settings)),
      clock_(std::move(clock)),
      nextPurge_(clock_()) {}

PlayerServices::~PlayerServices() = default;

SocialLoginResult PlayerServices::loginWithSocial(const SocialLogin& login) {
    // Refused before the identity service is asked, so a wrong title costs no call there.
    if (login.titleId != settings_.titleId) throw badRequest("unknown title_id");
    const SocialUser user = identity_.userForToken(login.accessToken);
    SocialLoginResult result;
    std::optional<PlayerRecord> player;
    if (const auto number = data_.playerOfSocialUser(user.id)) {
        player = playerOf(*number);
    } else {
        if (!login.createAccount) throw notFound("no player for this account; log in with create_account true");
        // The lookup above and this call are separate steps, so whether a player was created is
        // taken from the data's answer and not assumed.
        auto [made, created] = data_.addPlayer(user.id, clock_());
        player = std::move(made);
        result.newlyCreated = created;
    }
    result.sessionTicket = issueTicket(player->number);
    forgetExpiredNowAndThen();
    result.playerId = formatPlayerId(player->publicId);
    if (login.wantProfile) result.displayName = player->displayName;
    return result;
}

// The plain ticket exists only in the returned string; the data gets its hash. With the default
// lifetime of 24 hours, a ticket issued at second 1,000,000 gets the expiry 1,086,400. The
// per-player limit goes along, for the data to apply as it adds the ticket.
std::string PlayerServices::issueTicket(std::uint32_t player) {
    std::string ticket = newSecret();
    const UnixSeconds now = clock_();
    data_.addTicket({hashSecret(ticket), player, now + settings_.ticketLifetime.count()}, settings_.ticketsPerPlayer, now);
    return ticket;
}

void PlayerServices::logout(std::string_view ticket) {
    playerForTicket(ticket);  // 401 for a ticket that is not live
    // The ticket can lose its validity between the check above and this call; the caller then gets
    // the same 401.
    if (!data_.revokeTicket(hashSecret(ticket))) throw unauthorized("the session ticket is unknown or has expired");
}

void PlayerServices::forgetExpiredNowAndThen() {
    const UnixSeconds now = clock_();
    UnixSeconds due = nextPurge_.load();
    // Logins that find the purge due at the same moment race for the exchange, and the one that
    // wins does the purging. The next is counted from now, not from the missed time, so a quiet
    // spell leaves no backlog: due at 7200 and reached at 7500, it moves to 11100.
    if (now < due || !nextPurge_.compare_exchange_strong(due, now + kPurgeInterval)) return;
    data_.purgeExpired(now);
}

std::uint32_t PlayerServices::playerForTicket(std::string_view ticket) const {
    const auto player = data_.ticketOwner(hashSecret(ticket), clock_());
    if (!player) throw unauthorized("the session ticket is unknown or has expired");
    return *player;
}

PlayerRecord PlayerServices::playerOf(std::uint32_t number) const {
    auto player = data_.player(number);
    if (!player) throw unauthorized("the session ticket's player no longer exists");
    // The move is spelled out because the value sits inside the optional; returning `*player`
    // alone would copy it.
    return std::move(*player);
}

std::string PlayerServices::setDisplayName(std::uint32_t player, const std::string& typed) {
    CheckedName name = checkName(typed);
    if (name.refusal != nullptr) throw badRequest(std::string("display_name ") + name.refusal);
    // Counts characters as checkName reports them, not the bytes of `typed`: "Zoë" is three
    // characters but four bytes in UTF-8.
    if (name.characters < kMinDisplayName || name.characters > kMaxDisplayName) {
        throw badRequest("display_name must have 3 to 25 characters");
    }
    data_.setDisplayName(player, name.text);
    // Moved out only after the data has been given the name; the caller gets the checked form,
    // which may differ from what was typed.
    return std::move(name.text);
}

void PlayerServices::setAvatarUrl(std::uint32_t player, const std::string& url) {
    // The address is matched against the id on record for this player, so another player's picture
    // address is refused.
    const std::uint64_t socialUserId = playerOf(player).socialUserId;
    const auto picture = publicPictureIn(url, settings_.publicUrl, socialUserId);
    if (!picture) {
        std::string own;
        appendPublicPictureAddress(own, settings_.publicUrl, socialUserId, AvatarPicture::Large);
        throw badRequest("url must be this player's own picture address at the identity service, such as " + own);
    }
    data_.setAvatar(player, *picture);
}

// Returns a reference into the settings' own list, so one name gives the same address at each
// call; postStatistics relies on that to spot repeats by pointer. The list must therefore not
// change while a post is being checked.
const DeclaredStatistic& PlayerServices::declaration(std::string_view statistic) const {
    const auto it = std::find_if(settings_.statistics.begin(), settings_.statistics.end(),
                                 [&](const DeclaredStatistic& declared) { return declared.name == statistic; });
    if (it != settings_.statistics.end()) return *it;
    std::string known;
    for (const DeclaredStatistic& declared : settings_.statistics) known += (known.empty() ? "" : ", ") + declared.name;
    throw badRequest("'" + std::string(statistic) + "' is not a statistic of this title; it keeps " + known);
}

// Works in two passes: each value is checked and collected first, and only a wholly accepted list
// goes to the data, in a single call. A bad third value thus leaves the first two unposted.
void PlayerServices::postStatistics(std::uint32_t player, const std::vector<StatisticValue>& values) {
    if (values.empty() || values.size() > kMaxValuesPerPost) throw badRequest("statistics must hold 1 to 10 values");
    std::vector<const DeclaredStatistic*> declared;
    std::vector<StatisticPost> posts;
    for (const StatisticValue& value : values) {
        // Comes before the lookup, whose refusal quotes the name, so that only names of the
        // permitted form are quoted.
        if (!isStatisticName(value.name)) throw badRequest("a statistic name must be 1 to 64 of A-Z a-z 0-9 _ - .");
        const DeclaredStatistic& statistic = declaration(value.name);
        // One post is one game's worth: naming a statistic twice would
        // multiply what a post may bring.
        if (std::find(declared.begin(), declared.end(), &statistic) != declared.end()) {
            throw badRequest("'" + value.name + "' is named twice in one post");
        }
        // Both bounds are inclusive.
        if (value.value < statistic.least || value.value > statistic.most) {
            throw badRequest("a " + value.name + " post must be from " + std::to_string(statistic.least) + " to " +
                             std::to_string(statistic.most));
        }
        declared.push_back(&statistic);
        posts.push_back({value.name, statistic.kind == DeclaredStatistic::Kind::Sum, value.value, value.name == kTotalScore});
    }
    const PostOutcome outcome = data_.post(player, posts, yearMonthOf(clock_()));
    // This limit depends on what the player already has, so only the data can find it, and it
    // names the statistic concerned.
    if (!outcome.tooLarge.empty()) throw badRequest(outcome.tooLarge + " cannot grow any further");
}

std::vector<StatisticValue> PlayerServices::statistics(std::uint32_t player, const std::optional<std::vector<std::string>>& names) const {
    std::vector<StatisticValue> all = data_.statistics(player);
    // No list and an empty list differ: the first gives everything, the second nothing. A name
    // asked for twice is given twice.
    if (!names) return all;
    std::vector<StatisticValue> named;
    for (const std::string& name : *names) {
        const auto it = std::find_if(all.begin(), all.end(), [&](const StatisticValue& value) { return value.name == name; });
        if (it != all.end()) named.push_back(*it);
    }
    return named;
}

void PlayerServices::top(std::string_view statistic, std::int64_t start, std::int64_t max, const RowVisit& visit) const {
    checkStatisticName(statistic);
    // Must precede the cast below, which would turn -1 into a huge unsigned offset.
    if (start < 0) throw badRequest("start must be 0 or more");
    checkMax(max);
    data_.top(statistic, static_cast<std::size_t>(start), static_cast<std::size_t>(max), visit);
}

void PlayerServices::around(std::string_view statistic, std::string_view playerId, std::int64_t max, const RowVisit& visit) const {
    checkStatisticName(statistic);
    checkMax(max);
    data_.around(statistic, publicIdOf(playerId), static_cast<std::size_t>(max), visit);
}

// Written out afresh at each call from the kept picture choice, so a changed base address shows at
// once without touching any record.
std::string PlayerServices::avatarUrlOf(const PlayerRecord& player) const {
    std::string url;
    appendPublicPictureAddress(url, settings_.publicUrl, player.socialUserId, player.avatar);
    return url;
}

PlayerProfile PlayerServices::profileOf(const PlayerRecord& player) const {
    return {formatPlayerId(player.publicId), player.displayName, avatarUrlOf(player)};
}

PlayerProfile PlayerServices::account(std::uint32_t player) const { return profileOf(playerOf(player)); }

PlayerProfile PlayerServices::profile(std::string_view playerId) const {
    // Gives a bad request for a malformed id and not found for an unknown one, whereas account,
    // whose number comes from a ticket, answers a missing player with 401.
    const auto player = data_.playerById(publicIdOf(playerId));
    if (!player) throw notFound("no player has this player_id");
    return profileOf(*player);
}

std::vector<Champion> PlayerServices::champions() { return data_.champions(yearMonthOf(clock_()), kWinnersPerMonth); }

std::size_t PlayerServices::playerCount() const { return data_.playerCount(); }

}  // namespace scopa::services
