#pragma once

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "declared_statistics.h"
#include "leaderboards.h"
#include "player_data.h"
#include "player_directory.h"

namespace scopa::services {

// One server's player data: players, their standings and the live session
// tickets held in memory, loaded from the store at start. Every change is
// made durable in the store first and then applied in memory, under one
// writer lock so that both see changes in the same order. Reads share a
// lock and never touch the store, except the winners list once a month. A
// second server on the same store would miss this one's changes: the
// store must be this server's alone.
class MemoryPlayerData final : public PlayerData {
public:
    // Loads the players, the standings of `statistics` and the tickets
    // live at `now`.
    MemoryPlayerData(Store& store, const std::vector<DeclaredStatistic>& statistics, UnixSeconds now);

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

private:
    struct DigestHash {
        std::size_t operator()(const Digest& digest) const {
            std::size_t value = 0;
            for (std::size_t i = 0; i < sizeof value; ++i) value = value << 8 | digest[i];
            return value;
        }
    };
    struct Ticket {
        std::uint32_t player = 0;
        UnixSeconds expiresAt = 0;
    };

    void load(const std::vector<DeclaredStatistic>& statistics, UnixSeconds now);
    // The caller holds `state_`.
    void visitRows(const Board& board, std::size_t start, std::size_t count, const RowVisit& visit) const;

    Store& store_;

    // Taken by every change, around the store's write and the memory update.
    std::mutex writing_;
    // Guards everything below it. Readers share it; a writer holds it only
    // while it applies a change already stored.
    mutable std::shared_mutex state_;
    PlayerDirectory players_;
    Leaderboards boards_;
    std::unordered_map<Digest, Ticket, DigestHash> tickets_;

    std::mutex championsMutex_;
    int championsMonth_ = -1;
    std::vector<MonthWinner> winners_;
};

}  // namespace scopa::services
