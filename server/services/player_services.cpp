#include "player_services.h"

#include <algorithm>

#include "api_error.h"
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
    store_.forEachPlayer([&](PlayerRecord&& player) { players_.add(std::move(player)); });
    std::map<std::string, std::vector<RankKey>, std::less<>> keys;
    store_.forEachStatistic([&](StatisticRecord&& value) {
        keys[value.name].push_back({value.value, value.reached, value.player});
    });
    for (auto& [name, boardKeys] : keys) boards_.ensure(name).assign(std::move(boardKeys));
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
    std::optional<std::uint32_t> number;
    {
        std::shared_lock lock(state_);
        number = players_.bySocialUser(user.id);
    }
    SocialLoginResult result;
    std::lock_guard writing(writing_);
    if (!number) number = players_.bySocialUser(user.id);  // made meanwhile by a twin request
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
    if (!isWebUrl(url)) throw badRequest("url must be an http or https address of at most 512 bytes");
    std::lock_guard writing(writing_);
    store_.setAvatarUrl(player, url);
    std::unique_lock lock(state_);
    players_.find(player)->avatarUrl = url;
}

void PlayerServices::postStatistics(std::uint32_t player, const std::vector<StatisticValue>& values) {
    if (values.empty() || values.size() > kMaxValuesPerPost) throw badRequest("statistics must hold 1 to 10 values");
    for (const StatisticValue& value : values) {
        if (!isStatisticName(value.name)) throw badRequest("a statistic name must be 1 to 64 of A-Z a-z 0-9 _ - .");
        if (value.name == kTotalScore) {
            if (value.value < 0 || value.value > kMostPointsOfOneGame) {
                throw badRequest("a total_score post must be from 0 to " + std::to_string(kMostPointsOfOneGame));
            }
        } else if (value.value < INT32_MIN || value.value > INT32_MAX) {
            throw badRequest("a statistic value must fit in 32 bits");
        }
    }

    std::lock_guard writing(writing_);
    // Only this thread changes the state while `writing_` is held, so it may
    // read without the state lock.
    std::vector<std::string_view> newBoards;
    for (const StatisticValue& value : values) {
        if (boards_.find(value.name) == nullptr && std::find(newBoards.begin(), newBoards.end(), value.name) == newBoards.end()) {
            newBoards.push_back(value.name);
        }
    }
    if (boards_.count() + newBoards.size() > kMaxStatistics) throw badRequest("this server keeps at most 32 statistics");

    std::vector<StatisticRecord> changes;
    std::optional<MonthlyPointsChange> monthly;
    for (const StatisticValue& value : values) {
        auto earlier = std::find_if(changes.begin(), changes.end(), [&](const StatisticRecord& r) { return r.name == value.name; });
        Standing now;
        if (earlier != changes.end()) {
            now = {earlier->value, earlier->reached};
        } else if (const Board* board = boards_.find(value.name)) {
            now = board->standing(player);
        }
        Standing next = now;
        if (value.name == kTotalScore) {
            next.value = now.value + value.value;
            if (value.value > 0) {
                if (!monthly) monthly = MonthlyPointsChange{yearMonthOf(clock_()), player, 0, 0};
                monthly->add += value.value;
            }
        } else {
            next.value = value.value;
        }
        // A value already held keeps the moment it was first reached.
        if (now.present() && next.value == now.value) continue;
        next.reached = ++lastReached_;
        if (monthly && value.name == kTotalScore) monthly->reached = next.reached;
        if (earlier != changes.end()) {
            earlier->value = next.value;
            earlier->reached = next.reached;
        } else {
            changes.push_back({player, value.name, next.value, next.reached});
        }
    }
    if (changes.empty()) return;
    store_.writeStatistics(changes, monthly);
    std::unique_lock lock(state_);
    for (const StatisticRecord& change : changes) boards_.ensure(change.name).set(player, {change.value, change.reached});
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

LeaderboardEntry PlayerServices::entryFor(const RankKey& key, std::size_t position) const {
    LeaderboardEntry entry;
    entry.position = position;
    entry.value = key.value;
    if (const PlayerRecord* player = players_.find(key.player)) {
        entry.playerId = formatPlayerId(player->publicId);
        entry.displayName = player->displayName;
        entry.avatarUrl = player->avatarUrl;
    }
    return entry;
}

std::vector<LeaderboardEntry> PlayerServices::entries(const Board& board, std::size_t start, std::size_t count) const {
    std::vector<RankKey> keys;
    keys.reserve(count);
    board.window(start, count, keys);
    std::vector<LeaderboardEntry> out;
    out.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) out.push_back(entryFor(keys[i], start + i));
    return out;
}

std::vector<LeaderboardEntry> PlayerServices::top(std::string_view statistic, std::int64_t start, std::int64_t max) const {
    if (!isStatisticName(statistic)) throw badRequest("statistic must be 1 to 64 of A-Z a-z 0-9 _ - .");
    if (start < 0) throw badRequest("start must be 0 or more");
    checkMax(max);
    std::shared_lock lock(state_);
    const Board* board = boards_.find(statistic);
    if (board == nullptr) return {};
    return entries(*board, static_cast<std::size_t>(start), static_cast<std::size_t>(max));
}

std::vector<LeaderboardEntry> PlayerServices::around(std::string_view statistic, std::string_view playerId, std::int64_t max) const {
    if (!isStatisticName(statistic)) throw badRequest("statistic must be 1 to 64 of A-Z a-z 0-9 _ - .");
    checkMax(max);
    std::shared_lock lock(state_);
    const std::uint32_t number = numberOf(playerId);
    const Board* board = boards_.find(statistic);
    if (board == nullptr) return {};
    const auto count = static_cast<std::size_t>(max);
    // A player with no value yet would enter at the bottom: show the bottom.
    const std::size_t position = board->position(number).value_or(board->size());
    return entries(*board, aroundStart(position, board->size(), count), count);
}

std::uint32_t PlayerServices::numberOf(std::string_view playerId) const {
    const auto publicId = parsePlayerId(playerId);
    if (!publicId) throw badRequest("player_id must be 16 hexadecimal digits");
    const auto number = players_.byPublicId(*publicId);
    if (!number) throw notFound("no player has this player_id");
    return *number;
}

PlayerProfile PlayerServices::profileOf(const PlayerRecord& player) const {
    return {formatPlayerId(player.publicId), player.displayName, player.avatarUrl};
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
