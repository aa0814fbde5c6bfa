#include "memory_player_data.h"

#include <future>
#include <limits>

#include "api_error.h"
#include "secrets.h"

namespace scopa::services {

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

MemoryPlayerData::MemoryPlayerData(Store& store, const std::vector<DeclaredStatistic>& statistics, UnixSeconds now) : store_(store) {
    load(statistics, now);
}

void MemoryPlayerData::load(const std::vector<DeclaredStatistic>& statistics, UnixSeconds now) {
    std::unique_lock lock(state_);
    // The players and the standings are each about half of the start-up:
    // they are read at once, on two threads, into parts of the state that
    // do not touch.
    const std::uint32_t lastPlayer = store_.lastPlayerNumber();
    auto standings = std::async(std::launch::async, [&] {
        // Only the declared statistics are served. Values of a statistic no
        // longer declared stay in the store, untouched, and come back with it.
        std::vector<RankKey> keys;
        for (const DeclaredStatistic& statistic : statistics) {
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
    store_.forEachTicket(now, [&](const SecretRecord& ticket) {
        tickets_[ticket.hash] = {static_cast<std::uint32_t>(ticket.owner), ticket.expiresAt};
    });
}

std::optional<std::uint32_t> MemoryPlayerData::ticketOwner(const Digest& hash, UnixSeconds now) const {
    std::shared_lock lock(state_);
    const auto it = tickets_.find(hash);
    if (it == tickets_.end() || it->second.expiresAt <= now) return std::nullopt;
    return it->second.player;
}

void MemoryPlayerData::addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) {
    std::lock_guard writing(writing_);
    const std::vector<Digest> revoked = store_.addTicket(ticket, keep, now);
    std::unique_lock lock(state_);
    tickets_[ticket.hash] = {static_cast<std::uint32_t>(ticket.owner), ticket.expiresAt};
    for (const Digest& hash : revoked) tickets_.erase(hash);
}

bool MemoryPlayerData::revokeTicket(const Digest& hash) {
    std::lock_guard writing(writing_);
    const bool revoked = store_.revokeTicket(hash);
    std::unique_lock lock(state_);
    tickets_.erase(hash);
    return revoked;
}

void MemoryPlayerData::purgeExpired(UnixSeconds now) {
    std::lock_guard writing(writing_);
    store_.purgeExpired(now);
    std::unique_lock lock(state_);
    std::erase_if(tickets_, [&](const auto& entry) { return entry.second.expiresAt <= now; });
}

std::optional<std::uint32_t> MemoryPlayerData::playerOfSocialUser(std::uint64_t socialUserId) {
    // Logins are few beside reads: the store answers who plays for a social
    // user, and memory is spared a second table of every player.
    return store_.playerOfSocialUser(socialUserId);
}

std::pair<PlayerRecord, bool> MemoryPlayerData::addPlayer(std::uint64_t socialUserId, UnixSeconds now) {
    std::lock_guard writing(writing_);
    if (const auto number = store_.playerOfSocialUser(socialUserId)) return {*player(*number), false};  // made by a twin request
    std::uint64_t publicId = 0;
    {
        std::shared_lock lock(state_);
        do publicId = randomBits(64);
        while (publicId == 0 || players_.byPublicId(publicId));
    }
    PlayerRecord made = store_.addPlayer(publicId, socialUserId, now);
    players_.prepare(made);
    std::unique_lock lock(state_);
    players_.add(made);
    return {std::move(made), true};
}

std::optional<PlayerRecord> MemoryPlayerData::player(std::uint32_t number) const {
    std::shared_lock lock(state_);
    const PlayerRecord* found = players_.find(number);
    if (found == nullptr) return std::nullopt;
    return *found;
}

std::optional<PlayerRecord> MemoryPlayerData::playerById(std::uint64_t publicId) const {
    std::shared_lock lock(state_);
    const auto number = players_.byPublicId(publicId);
    if (!number) return std::nullopt;
    return *players_.find(*number);
}

void MemoryPlayerData::setDisplayName(std::uint32_t player, const std::string& name) {
    std::lock_guard writing(writing_);
    store_.setDisplayName(player, name);
    std::unique_lock lock(state_);
    players_.find(player)->displayName = name;
}

void MemoryPlayerData::setAvatar(std::uint32_t player, AvatarPicture picture) {
    std::lock_guard writing(writing_);
    store_.setAvatar(player, picture);
    std::unique_lock lock(state_);
    players_.find(player)->avatar = picture;
}

std::size_t MemoryPlayerData::playerCount() const {
    std::shared_lock lock(state_);
    return players_.size();
}

PostOutcome MemoryPlayerData::post(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth) {
    std::lock_guard writing(writing_);
    PostOutcome outcome = store_.applyPost(player, posts, yearMonth, std::numeric_limits<std::int64_t>::max());
    if (outcome.changes.empty()) return outcome;
    // What the boards allocate for the change is made before the readers are
    // held out, so that they wait for the change alone.
    for (const StatisticRecord& change : outcome.changes) boards_.find(change.name)->prepare(player);
    std::unique_lock lock(state_);
    for (const StatisticRecord& change : outcome.changes) boards_.find(change.name)->set(player, {change.value, change.reached});
    return outcome;
}

std::vector<StatisticValue> MemoryPlayerData::statistics(std::uint32_t player) const {
    std::vector<StatisticValue> values;
    std::shared_lock lock(state_);
    for (const auto& [name, board] : boards_.all()) {
        const Standing standing = board.standing(player);
        if (standing.present()) values.push_back({name, standing.value});
    }
    return values;
}

void MemoryPlayerData::visitRows(const Board& board, std::size_t start, std::size_t count, const RowVisit& visit) const {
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

void MemoryPlayerData::top(std::string_view statistic, std::size_t start, std::size_t count, const RowVisit& visit) const {
    std::shared_lock lock(state_);
    const Board* board = boards_.find(statistic);
    if (board == nullptr) return;
    visitRows(*board, start, count, visit);
}

void MemoryPlayerData::around(std::string_view statistic, std::uint64_t publicId, std::size_t count, const RowVisit& visit) const {
    std::shared_lock lock(state_);
    const auto number = players_.byPublicId(publicId);
    if (!number) throw notFound("no player has this player_id");
    const Board* board = boards_.find(statistic);
    if (board == nullptr) return;
    // A player with no value yet would enter at the bottom: show the bottom.
    const std::size_t position = board->position(*number).value_or(board->size());
    visitRows(*board, aroundStart(position, board->size(), count), count, visit);
}

std::vector<Champion> MemoryPlayerData::champions(int beforeYearMonth, int perMonth) {
    std::vector<MonthWinner> winners;
    {
        // Finished months never change, so their winners are read from the
        // store once a month.
        std::lock_guard lock(championsMutex_);
        if (championsMonth_ != beforeYearMonth) {
            winners_ = store_.monthWinners(beforeYearMonth, perMonth);
            championsMonth_ = beforeYearMonth;
        }
        winners = winners_;
    }
    std::vector<Champion> champions;
    champions.reserve(winners.size());
    std::shared_lock lock(state_);
    for (const MonthWinner& winner : winners) champions.push_back(championOf(winner, players_.find(winner.player)));
    return champions;
}

}  // namespace scopa::services
