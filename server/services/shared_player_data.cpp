/*
 * Serves accounts, tickets and standings from PostgreSQL and leaderboards from Redis. A change
 * first asks whether the ranks refuse, is then committed by the store under a stamp, goes to the
 * ranks as one RankCopy, and has its note settled last, so a break between two steps leaves a note
 * from which the copy can be made again. A background thread repeats the rank check and the search
 * for such notes until the destructor stops it. The mutex guards the stop flag and the time of the
 * last rebuild; the player data itself is not cached here.
 */
#include "shared_player_data.h"

#include <algorithm>
#include <chrono>

#include "api_error.h"
#include "secrets.h"

namespace scopa::services {
namespace {

using Clock = std::chrono::steady_clock;

// How often each server looks at the ranks, and at notes left behind; a
// note younger than kNoteAge may still be on its way with its server.
constexpr auto kUpkeepEvery = std::chrono::seconds(1);
// Rounds 5, 10, 15 and so on look for notes, so one left behind is picked up some 10 to 15 seconds
// after it was made, unless more than kNotesPerRound are waiting or a round runs long.
constexpr int kNotesEveryRounds = 5;
constexpr auto kNoteAge = std::chrono::seconds(10);
constexpr std::size_t kNotesPerRound = 1000;
// How long a server starting with no ranks waits for another to rebuild them.
constexpr auto kWaitForRanks = std::chrono::minutes(5);

}  // namespace

// The order matters: the names must be in place before keepRanks, whose snapshot asks for them,
// and the thread starts last, so that a throw from an earlier step leaves no running thread
// behind.
SharedPlayerData::SharedPlayerData(PgStore& store, RedisRanks& ranks, const std::vector<DeclaredStatistic>& statistics, ServicesLog& log)
    : store_(store), ranks_(ranks), log_(log) {
    for (const DeclaredStatistic& statistic : statistics) statistics_.push_back(statistic.name);
    store_.noteRankChanges();
    keepRanks(true);
    // What a server that died left unfinished, however recent: copied
    // again now, to no harm if its server is in fact still on its way.
    finishLeftNotes(std::chrono::seconds(0));
    upkeep_ = std::thread([this] { upkeep(); });
}

SharedPlayerData::~SharedPlayerData() {
    {
        // Set under the lock, so that the upkeep cannot miss it between testing the flag and going
        // to sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The thread uses the members, so it has to end before they go; a round already under way is
    // finished first.
    upkeep_.join();
}

// Each pass reads the state afresh and tries the rebuild itself, so a waiting server leaves the
// loop when another's rebuild has made the ranks current, and takes over if that server gave up.
void SharedPlayerData::keepRanks(bool untilLive) {
    const auto giveUp = Clock::now() + kWaitForRanks;
    for (;;) {
        const RanksState state = ranks_.state();
        if (state == RanksState::Current) return;
        const auto start = Clock::now();
        if (ranks_.rebuild([&](SnapshotVisit& visit) { store_.snapshot(statistics_, visit); })) {
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            {
                // The lock covers the assignment alone, not the rebuild, so lastRebuildSeconds
                // never waits for a rebuild to end.
                std::lock_guard lock(mutex_);
                lastRebuild_ = seconds;
            }
            log_.info(std::string("services: the leaderboards were ") + (state == RanksState::Missing ? "missing" : "possibly behind") +
                      ": rebuilt from the store in " + std::to_string(seconds) + " s");
            return;
        }
        // Another server rebuilds them. Stale ranks answer meanwhile; with
        // none, a starting server waits for them.
        if (state == RanksState::Behind || !untilLive) return;
        // Tested after a try, so at least one is made. With 100 ms between passes, five minutes
        // allow at most some 3000 tries.
        if (Clock::now() > giveUp) throw StoreUnavailable("no leaderboards appeared while another server rebuilt them");
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::milliseconds(100), [&] { return stopping_; })) return;
    }
}

// Copies the player's whole present standing, not the single change noted, so two notes for one
// player simply copy it twice. Settling follows the copy: if the copy throws, this note and those
// after it stay for a later call.
void SharedPlayerData::finishLeftNotes(std::chrono::seconds age) {
    for (const auto& [stamp, player] : store_.unsettled(age, kNotesPerRound)) {
        copyPlayer(player);
        store_.settle(stamp);
    }
}

void SharedPlayerData::upkeep() {
    for (int round = 1;; ++round) {
        {
            std::unique_lock lock(mutex_);
            // True means stopping; a timeout gives false, and the round runs.
            if (wake_.wait_for(lock, kUpkeepEvery, [&] { return stopping_; })) return;
        }
        try {
            keepRanks(false);
            if (round % kNotesEveryRounds == 0) finishLeftNotes(kNoteAge);
            // Reached when neither step threw, so recovery is logged in the first good round. Only
            // this thread touches failing_, which therefore needs no lock.
            if (failing_) log_.info("services: the stores answer again");
            failing_ = false;
        } catch (const StoreError& failure) {
            // Said once, not every second while a store is away.
            if (!failing_) log_.warning(std::string("services: keeping the leaderboards: ") + failure.what());
            failing_ = true;
        }
    }
}

std::optional<double> SharedPlayerData::lastRebuildSeconds() const {
    std::lock_guard lock(mutex_);
    return lastRebuild_;
}

bool SharedPlayerData::declared(std::string_view statistic) const {
    return std::find(statistics_.begin(), statistics_.end(), statistic) != statistics_.end();
}

// Asked before the store is written, so that a change is not committed while the ranks are already
// known to refuse it. Redis may still fail afterwards; copyCommitted deals with that.
void SharedPlayerData::refuseWhileRanksAway() const {
    if (ranks_.refusing()) throw StoreUnavailable("the leaderboards at Redis " + ranks_.address().text() + " cannot be reached");
}

// Settling before the copy would drop the note while the ranks still lack the change. A failed
// copy reaches the caller as an error although the commit stands, which is why the message says
// so.
void SharedPlayerData::copyCommitted(const RankCopy& copy, std::uint64_t stamp) {
    try {
        ranks_.copy(copy);
    } catch (const StoreUnavailable& failure) {
        wake_.notify_all();
        throw StoreUnavailable(std::string(failure.what()) + "; the change is kept, and reaches the leaderboards once they are back");
    }
    try {
        store_.settle(stamp);
    } catch (const StoreError&) {
        // The note stays: the upkeep copies the change again, to no effect.
    }
}

// Everything goes into one RankCopy. A player without a card in the store adds none, and the rest
// is still copied.
void SharedPlayerData::copyPlayer(std::uint32_t player) const {
    const PlayerStanding standing = store_.standingOf(player, statistics_);
    RankCopy copy;
    if (standing.card) copy.card(*standing.card);
    for (const StatisticRecord& value : standing.statistics) copy.standing(value);
    for (const MonthlyStanding& month : standing.months) copy.month(month);
    ranks_.copy(copy);
}

// The return type is deduced from the read, so it may be void, as for top. Deduction also requires
// this definition to stand above its callers.
template <class Read>
auto SharedPlayerData::fromRanks(Read read) const {
    try {
        return read();
    } catch (const StoreUnavailable&) {
        wake_.notify_all();
        throw;
    }
}

std::optional<std::uint32_t> SharedPlayerData::ticketOwner(const Digest& hash, UnixSeconds now) const {
    const auto ticket = store_.ticket(hash);
    // A ticket ends at its expiry second: with expiresAt 1000 it is good at 999 and refused at
    // 1000.
    if (!ticket || ticket->expiresAt <= now) return std::nullopt;
    return static_cast<std::uint32_t>(ticket->owner);
}

void SharedPlayerData::addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) { store_.addTicket(ticket, keep, now); }

bool SharedPlayerData::revokeTicket(const Digest& hash) { return store_.revokeTicket(hash); }

void SharedPlayerData::purgeExpired(UnixSeconds now) { store_.purgeExpired(now); }

std::optional<std::uint32_t> SharedPlayerData::playerOfSocialUser(std::uint64_t socialUserId) {
    return store_.playerOfSocialUser(socialUserId);
}

// The store answers in three ways: nothing when the social user already has a player, version 0
// when the public id is taken, and otherwise the new card. The bool returned is true only for a
// player made by this call.
std::pair<PlayerRecord, bool> SharedPlayerData::addPlayer(std::uint64_t socialUserId, UnixSeconds now) {
    refuseWhileRanksAway();
    for (;;) {
        // Zero is never given out as a public id; it is drawn again.
        std::uint64_t publicId = 0;
        while (publicId == 0) publicId = randomBits(64);
        const auto made = store_.addPlayerCard(publicId, socialUserId, now);
        if (!made) {
            // A twin request, on this server or another, made it first.
            const auto number = store_.playerOfSocialUser(socialUserId);
            const auto existing = number ? store_.card(*number) : std::nullopt;
            if (!existing) throw StoreError("the social user's player vanished");
            return {existing->record, false};
        }
        if (made->version == 0) continue;  // the public id was taken: one chance in billions
        RankCopy copy;
        copy.card(*made);
        copyCommitted(copy, made->version);
        return {made->record, true};
    }
}

std::optional<PlayerRecord> SharedPlayerData::player(std::uint32_t number) const {
    auto card = store_.card(number);
    if (!card) return std::nullopt;
    return std::move(card->record);
}

std::optional<PlayerRecord> SharedPlayerData::playerById(std::uint64_t publicId) const {
    auto card = store_.cardByPublicId(publicId);
    if (!card) return std::nullopt;
    return std::move(card->record);
}

// The card's version doubles as the stamp that settles the note, here as in setAvatar and
// addPlayer.
void SharedPlayerData::setDisplayName(std::uint32_t player, const std::string& name) {
    refuseWhileRanksAway();
    const PlayerCard card = store_.renamePlayer(player, name);
    RankCopy copy;
    copy.card(card);
    copyCommitted(copy, card.version);
}

void SharedPlayerData::setAvatar(std::uint32_t player, AvatarPicture picture) {
    refuseWhileRanksAway();
    const PlayerCard card = store_.repicturePlayer(player, picture);
    RankCopy copy;
    copy.card(card);
    copyCommitted(copy, card.version);
}

std::size_t SharedPlayerData::playerCount() const { return store_.playerCount(); }

PostOutcome SharedPlayerData::post(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth) {
    refuseWhileRanksAway();
    PostOutcome outcome = store_.applyPost(player, posts, yearMonth, kLargestValue);
    // Nothing changed, so there is nothing to copy or settle.
    if (outcome.changes.empty()) return outcome;
    RankCopy copy;
    std::uint64_t stamp = 0;
    for (const StatisticRecord& change : outcome.changes) {
        copy.standing(change);
        // One settle covers the whole post, under its highest stamp: changes reached at 41 and 42
        // settle 42.
        stamp = std::max(stamp, change.reached);
    }
    if (outcome.month) copy.month(*outcome.month);
    copyCommitted(copy, stamp);
    return outcome;
}

std::vector<StatisticValue> SharedPlayerData::statistics(std::uint32_t player) const {
    std::vector<StatisticValue> values;
    for (auto& [name, value] : store_.statisticsOf(player, statistics_)) values.push_back({std::move(name), value});
    return values;
}

void SharedPlayerData::top(std::string_view statistic, std::size_t start, std::size_t count, const RowVisit& visit) const {
    if (!declared(statistic)) return;
    fromRanks([&] { ranks_.top(statistic, start, count, visit); });
}

// An undeclared statistic yields no rows, but an unknown player is an error even then.
void SharedPlayerData::around(std::string_view statistic, std::uint64_t publicId, std::size_t count, const RowVisit& visit) const {
    if (!declared(statistic)) {
        if (!store_.cardByPublicId(publicId)) throw notFound("no player has this player_id");
        return;
    }
    if (fromRanks([&] { return ranks_.around(statistic, publicId, count, visit); })) return;
    // Unknown to the ranks: no one, or a player whose copy to the ranks
    // has not arrived (its server died on the way): copied now.
    const auto card = store_.cardByPublicId(publicId);
    if (!card) throw notFound("no player has this player_id");
    copyPlayer(card->record.number);
    // Tried just once more. The store has confirmed the player, so a second miss is reported as
    // unavailable, not as not found.
    if (!fromRanks([&] { return ranks_.around(statistic, publicId, count, visit); })) {
        throw StoreUnavailable("the leaderboards do not take this player's standing now");
    }
}

std::vector<Champion> SharedPlayerData::champions(int beforeYearMonth, int perMonth) {
    return fromRanks([&] { return ranks_.champions(beforeYearMonth, perMonth); });
}

}  // namespace scopa::services
