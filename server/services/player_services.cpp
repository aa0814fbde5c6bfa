#include "player_services.h"

#include <algorithm>
#include <future>

#include "api_error.h"
#include "avatar_address.h"
#include "secrets.h"
#include "text_rules.h"

namespace scopa::services {
namespace {

constexpr UnixSeconds kPurgeInterval = 3600;
constexpr int kWinnersPerMonth = 3;

void checkMax(std::int64_t max) {
    if (max < 1 || max > PlayerServices::kMaxEntries) throw badRequest("max must be from 1 to 100");
}

Champion championOf(const MonthWinner& winner, const PlayerRecord* player) {
    Champion champion;
    if (player != nullptr) {
        champion.name = player->displayName.value_or(formatPlayerId(player->publicId));
        champion.userId = player->socialUserId;
    }
    champion.score = winner.points;
    champion.rank = winner.rank;
    champion.year = winner.yearMonth / 12;
    champion.month = winner.yearMonth % 12 + 1;
    return champion;
}

}  // namespace

PlayerServices::PlayerServices(Store& store, Identity& identity, PlayerServicesSettings settings, WallClock clock)
    : store_(store), identity_(identity), settings_(std::move(settings)), clock_(std::move(clock)) {
    load();
}

void PlayerServices::load() {
    std::unique_lock lock(state_);
    // The players and the standings are each about half of the start-up:
    // they are read at once, on two threads, into parts of the state that
    // do not touch.
    const std::uint32_t lastPlayer = store_.lastPlayerNumber();
    auto standings = std::async(std::launch::async, [&] {
        // Only the declared statistics are served. Values of a statistic no
        // longer declared stay in the store, untouched, and come back with it.
        std::vector<RankKey> keys;
        for (const DeclaredStatistic& statistic : settings_.statistics) {
            keys.clear();
            keys.reserve(lastPlayer);
            store_.forEachStanding(statistic.name, [&](const StandingRecord& standing) {
                keys.push_back({standing.value, standing.reached, standing.player});
            });
            boards_.add(statistic.name).assign(std::move(keys));
        }
    });
    players_.load(store_);
    standings.get();
    const UnixSeconds now = clock_();
    store_.forEachTicket(now, [&](const SecretRecord& ticket) {
        tickets_[ticket.hash] = {static_cast<std::uint32_t>(ticket.owner), ticket.expiresAt};
    });
    lastReached_ = store_.lastReached();
    nextPurge_ = now;
}

SocialLoginResult PlayerServices::loginWithSocial(const SocialLogin& login) {
    if (login.titleId != settings_.titleId) throw badRequest("unknown title_id");
    const SocialUser user = identity_.userForToken(login.accessToken);
    // Logins are few beside reads: the store answers who plays for a social
    // user, and memory is spared a second table of every player.
    std::optional<std::uint32_t> number = store_.playerOfSocialUser(user.id);
    SocialLoginResult result;
    std::lock_guard writing(writing_);
    if (!number) number = store_.playerOfSocialUser(user.id);  // made meanwhile by a twin request
    if (!number) {
        if (!login.createAccount) throw notFound("no player for this account; log in with create_account true");
        number = createPlayer(user.id);
        result.newlyCreated = true;
    }
    result.sessionTicket = issueTicket(*number);
    forgetExpiredNowAndThen();
    std::shared_lock lock(state_);
    const PlayerRecord& player = *players_.find(*number);
    result.playerId = formatPlayerId(player.publicId);
    if (login.wantProfile) result.displayName = player.displayName;
    return result;
}

std::uint32_t PlayerServices::createPlayer(std::uint64_t socialUserId) {
    std::uint64_t publicId = 0;
    {
        std::shared_lock lock(state_);
        do publicId = randomBits(64);
        while (publicId == 0 || players_.byPublicId(publicId));
    }
    PlayerRecord player = store_.addPlayer(publicId, socialUserId, clock_());
    const std::uint32_t number = player.number;
    players_.prepare(player);
    std::unique_lock lock(state_);
    players_.add(std::move(player));
    return number;
}

std::string PlayerServices::issueTicket(std::uint32_t player) {
    std::string ticket = newSecret();
    const SecretRecord record{hashSecret(ticket), player, clock_() + settings_.ticketLifetime.count()};
    store_.addTicket(record);
    const std::vector<Digest> revoked = store_.revokeTicketsBeyond(player, settings_.ticketsPerPlayer, clock_());
    std::unique_lock lock(state_);
    tickets_[record.hash] = {player, record.expiresAt};
    for (const Digest& hash : revoked) tickets_.erase(hash);
    return ticket;
}

void PlayerServices::logout(std::string_view ticket) {
    const Digest hash = hashSecret(ticket);
    playerForTicket(ticket);  // 401 for a ticket that is not live
    std::lock_guard writing(writing_);
    store_.revokeTicket(hash);
    std::unique_lock lock(state_);
    tickets_.erase(hash);
}

void PlayerServices::forgetExpiredNowAndThen() {
    const UnixSeconds now = clock_();
    if (now < nextPurge_) return;
    nextPurge_ = now + kPurgeInterval;
    store_.purgeExpired(now);
    std::unique_lock lock(state_);
    std::erase_if(tickets_, [&](const auto& entry) { return entry.second.expiresAt <= now; });
}

std::uint32_t PlayerServices::playerForTicket(std::string_view ticket) const {
    const Digest hash = hashSecret(ticket);
    std::shared_lock lock(state_);
    const auto it = tickets_.find(hash);
    if (it == tickets_.end() || it->second.expiresAt <= clock_()) throw unauthorized("the session ticket is unknown or has expired");
    return it->second.player;
}

std::string PlayerServices::setDisplayName(std::uint32_t player, const std::string& typed) {
    CheckedName name = checkName(typed);
    if (name.refusal != nullptr) throw badRequest(std::string("display_name ") + name.refusal);
    if (name.characters < kMinDisplayName || name.characters > kMaxDisplayName) {
        throw badRequest("display_name must have 3 to 25 characters");
    }
    std::lock_guard writing(writing_);
    store_.setDisplayName(player, name.text);
    std::unique_lock lock(state_);
    players_.find(player)->displayName = name.text;
    return std::move(name.text);
}

void PlayerServices::setAvatarUrl(std::uint32_t player, const std::string& url) {
    std::uint64_t socialUserId = 0;
    {
        std::shared_lock lock(state_);
        socialUserId = players_.find(player)->socialUserId;
    }
    const auto picture = publicPictureIn(url, settings_.publicUrl, socialUserId);
    if (!picture) {
        std::string own;
        appendPublicPictureAddress(own, settings_.publicUrl, socialUserId, AvatarPicture::Large);
        throw badRequest("url must be this player's own picture address at the identity service, such as " + own);
    }
    std::lock_guard writing(writing_);
    store_.setAvatar(player, *picture);
    std::unique_lock lock(state_);
    players_.find(player)->avatar = *picture;
}

const DeclaredStatistic& PlayerServices::declaration(std::string_view statistic) const {
    const auto it = std::find_if(settings_.statistics.begin(), settings_.statistics.end(),
                                 [&](const DeclaredStatistic& declared) { return declared.name == statistic; });
    if (it != settings_.statistics.end()) return *it;
    std::string known;
    for (const DeclaredStatistic& declared : settings_.statistics) known += (known.empty() ? "" : ", ") + declared.name;
    throw badRequest("'" + std::string(statistic) + "' is not a statistic of this title; it keeps " + known);
}

void PlayerServices::postStatistics(std::uint32_t player, const std::vector<StatisticValue>& values) {
    if (values.empty() || values.size() > kMaxValuesPerPost) throw badRequest("statistics must hold 1 to 10 values");
    std::vector<const DeclaredStatistic*> declared;
    for (const StatisticValue& value : values) {
        if (!isStatisticName(value.name)) throw badRequest("a statistic name must be 1 to 64 of A-Z a-z 0-9 _ - .");
        const DeclaredStatistic& statistic = declaration(value.name);
        // One post is one game's worth: naming a statistic twice would
        // multiply what a post may bring.
        if (std::find(declared.begin(), declared.end(), &statistic) != declared.end()) {
            throw badRequest("'" + value.name + "' is named twice in one post");
        }
        if (value.value < statistic.least || value.value > statistic.most) {
            throw badRequest("a " + value.name + " post must be from " + std::to_string(statistic.least) + " to " +
                             std::to_string(statistic.most));
        }
        declared.push_back(&statistic);
    }

    std::lock_guard writing(writing_);
    // Only this thread changes the state while `writing_` is held, so it may
    // read without the state lock.
    std::vector<StatisticRecord> changes;
    std::optional<MonthlyPointsChange> monthly;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const StatisticValue& value = values[i];
        const Standing now = boards_.find(value.name)->standing(player);
        Standing next = now;
        if (declared[i]->kind == DeclaredStatistic::Kind::Sum) {
            if (__builtin_add_overflow(now.value, value.value, &next.value)) throw badRequest(value.name + " cannot grow any further");
        } else {
            next.value = value.value;
        }
        // A value already held keeps the moment it was first reached.
        if (now.present() && next.value == now.value) continue;
        next.reached = ++lastReached_;
        if (value.name == kTotalScore && value.value > 0) {
            monthly = MonthlyPointsChange{yearMonthOf(clock_()), player, value.value, next.reached};
        }
        changes.push_back({player, value.name, next.value, next.reached});
    }
    if (changes.empty()) return;
    store_.writeStatistics(changes, monthly);
    // What the boards allocate for the change is made before the readers are
    // held out, so that they wait for the change alone.
    for (const StatisticRecord& change : changes) boards_.find(change.name)->prepare(player);
    std::unique_lock lock(state_);
    for (const StatisticRecord& change : changes) boards_.find(change.name)->set(player, {change.value, change.reached});
}

std::vector<StatisticValue> PlayerServices::statistics(std::uint32_t player, const std::optional<std::vector<std::string>>& names) const {
    std::vector<StatisticValue> values;
    std::shared_lock lock(state_);
    const auto add = [&](const std::string& name, const Board& board) {
        const Standing standing = board.standing(player);
        if (standing.present()) values.push_back({name, standing.value});
    };
    if (!names) {
        for (const auto& [name, board] : boards_.all()) add(name, board);
        return values;
    }
    for (const std::string& name : *names) {
        if (const Board* board = boards_.find(name)) add(name, *board);
    }
    return values;
}

void PlayerServices::visitRows(const Board& board, std::size_t start, std::size_t count, const RowVisit& visit) const {
    std::vector<RankKey> keys;
    keys.reserve(count);
    board.window(start, count, keys);
    // The rows' players lie anywhere in memory, most of them in no cache.
    // A tight loop that only gathers what the rows show lets those misses
    // overlap; writing each row's text as its player arrives would wait for
    // them one by one, which cost several times the rest of the answer.
    std::vector<LeaderboardRow> rows(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        LeaderboardRow& row = rows[i];
        row.position = start + i;
        row.value = keys[i].value;
        if (const PlayerRecord* player = players_.find(keys[i].player)) {
            row.publicId = player->publicId;
            row.socialUserId = player->socialUserId;
            row.avatar = player->avatar;
            if (player->displayName) {
                row.displayName = *player->displayName;
                __builtin_prefetch(row.displayName->data());
            }
        }
    }
    for (const LeaderboardRow& row : rows) visit(row);
}

void PlayerServices::top(std::string_view statistic, std::int64_t start, std::int64_t max, const RowVisit& visit) const {
    if (!isStatisticName(statistic)) throw badRequest("statistic must be 1 to 64 of A-Z a-z 0-9 _ - .");
    if (start < 0) throw badRequest("start must be 0 or more");
    checkMax(max);
    std::shared_lock lock(state_);
    const Board* board = boards_.find(statistic);
    if (board == nullptr) return;
    visitRows(*board, static_cast<std::size_t>(start), static_cast<std::size_t>(max), visit);
}

void PlayerServices::around(std::string_view statistic, std::string_view playerId, std::int64_t max, const RowVisit& visit) const {
    if (!isStatisticName(statistic)) throw badRequest("statistic must be 1 to 64 of A-Z a-z 0-9 _ - .");
    checkMax(max);
    std::shared_lock lock(state_);
    const std::uint32_t number = numberOf(playerId);
    const Board* board = boards_.find(statistic);
    if (board == nullptr) return;
    const auto count = static_cast<std::size_t>(max);
    // A player with no value yet would enter at the bottom: show the bottom.
    const std::size_t position = board->position(number).value_or(board->size());
    visitRows(*board, aroundStart(position, board->size(), count), count, visit);
}

std::string PlayerServices::avatarUrlOf(const PlayerRecord& player) const {
    std::string url;
    appendPublicPictureAddress(url, settings_.publicUrl, player.socialUserId, player.avatar);
    return url;
}

std::uint32_t PlayerServices::numberOf(std::string_view playerId) const {
    const auto publicId = parsePlayerId(playerId);
    if (!publicId) throw badRequest("player_id must be 16 hexadecimal digits");
    const auto number = players_.byPublicId(*publicId);
    if (!number) throw notFound("no player has this player_id");
    return *number;
}

PlayerProfile PlayerServices::profileOf(const PlayerRecord& player) const {
    return {formatPlayerId(player.publicId), player.displayName, avatarUrlOf(player)};
}

PlayerProfile PlayerServices::account(std::uint32_t player) const {
    std::shared_lock lock(state_);
    return profileOf(*players_.find(player));
}

PlayerProfile PlayerServices::profile(std::string_view playerId) const {
    std::shared_lock lock(state_);
    return profileOf(*players_.find(numberOf(playerId)));
}

std::vector<Champion> PlayerServices::champions() {
    const int thisMonth = yearMonthOf(clock_());
    std::vector<MonthWinner> winners;
    {
        // Finished months never change, so their winners are read from the
        // store once a month.
        std::lock_guard lock(championsMutex_);
        if (championsMonth_ != thisMonth) {
            winners_ = store_.monthWinners(thisMonth, kWinnersPerMonth);
            championsMonth_ = thisMonth;
        }
        winners = winners_;
    }
    std::vector<Champion> champions;
    champions.reserve(winners.size());
    std::shared_lock lock(state_);
    for (const MonthWinner& winner : winners) champions.push_back(championOf(winner, players_.find(winner.player)));
    return champions;
}

std::size_t PlayerServices::playerCount() const {
    std::shared_lock lock(state_);
    return players_.size();
}

}  // namespace scopa::services
