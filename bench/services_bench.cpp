// Leaderboard reads: a player's position on a board of one million and of ten
// million (the index's walk should cost barely more at ten times the size),
// and a window of 100 around a player through the in-memory index against
// the same read through SQLite alone, with an index on (value DESC, reached):
// a COUNT for the position, then ORDER BY ... LIMIT 100 OFFSET it. And what
// the writer does under the lock that holds readers out when a new player
// arrives and makes a first post, at both sizes: its longest step is the
// longest a read can wait for it.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "leaderboards.h"
#include "player_directory.h"
#include "rank_index.h"
#include "services_seed_data.h"
#include "sqlite.h"

namespace {

using scopa::services::PlayerDirectory;
using scopa::services::PlayerRecord;
using scopa::services::RankIndex;
using scopa::services::RankKey;

// The fixed seed gives the same totals for a given count on every run. Both i + 1 fields differ
// from key to key, so no two keys are equal even where their values tie.
std::vector<RankKey> boardKeys(std::size_t count) {
    std::mt19937_64 random(42);
    scopa::services::bench::BoardTotals totalOf;
    std::vector<RankKey> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = {totalOf(random), i + 1, static_cast<std::uint32_t>(i + 1)};
    }
    return keys;
}

struct Board {
    std::vector<RankKey> keys;  // in insertion order, for picking players at random
    RankIndex index;
};

// Builds a board the first time its size is asked for and keeps it until the process ends, so
// later calls skip the sort. The unique_ptr holds each Board at a fixed address, so a returned
// reference stays valid when another size is added.
const Board& boardOf(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<Board>> boards;
    auto& board = boards[count];
    if (!board) {
        board = std::make_unique<Board>();
        board->keys = boardKeys(count);
        // A copy is sorted because the index is filled from keys in ranksAbove order, while
        // board->keys has to stay in insertion order.
        std::vector<RankKey> sorted = board->keys;
        std::sort(sorted.begin(), sorted.end(), scopa::services::ranksAbove);
        board->index.assignSorted(sorted);
    }
    return *board;
}

// Random players to look up, enough of them that the cache cannot hold the
// paths to all.
std::vector<RankKey> lookups(const Board& board) {
    std::mt19937_64 random(7);
    std::vector<RankKey> picked(1 << 16);
    for (RankKey& key : picked) key = board.keys[random() % board.keys.size()];
    return picked;
}

void BM_PositionOnTheBoard(benchmark::State& state) {
    const Board& board = boardOf(static_cast<std::size_t>(state.range(0)));
    const auto picked = lookups(board);
    std::size_t i = 0;
    // The mask wraps the counter without a division, and works only because lookups returns a
    // power of two, 65,536 keys: 65,535 & 65,535 picks the last one, and 65,536 & 65,535 is 0
    // again.
    for (auto _ : state) benchmark::DoNotOptimize(board.index.position(picked[i++ & (picked.size() - 1)]));
}
BENCHMARK(BM_PositionOnTheBoard)->Arg(1'000'000)->Arg(10'000'000);

void BM_AroundPlayerInMemory(benchmark::State& state) {
    const Board& board = boardOf(static_cast<std::size_t>(state.range(0)));
    const auto picked = lookups(board);
    std::vector<RankKey> window;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t position = *board.index.position(picked[i++ & (picked.size() - 1)]);
        window.clear();
        board.index.window(scopa::services::aroundStart(position, board.index.size(), 100), 100, window);
        benchmark::DoNotOptimize(window.data());
    }
}
BENCHMARK(BM_AroundPlayerInMemory)->Arg(1'000'000)->Arg(10'000'000);

// A newcomer's account (its place in the directory) and first standing, on
// a population of millions grown one by one as a live server grows: the
// directory's id tables then sit at every fill, and some of them are
// rehashed during the run. As the services do, what these allocate is made
// first (prepare), outside the time that counts: the time the writer holds
// the readers out. "longest_us" is the longest single step on the clock,
// "longest_cpu_us" on the thread's own clock, which a machine busy with
// other work does not lengthen.
void BM_NewcomerUnderTheWriterLock(benchmark::State& state) {
    const auto population = static_cast<std::uint32_t>(state.range(0));
    static std::map<std::uint32_t, std::unique_ptr<std::pair<PlayerDirectory, scopa::services::Board>>> grown;
    auto& slot = grown[population];
    if (!slot) {
        slot = std::make_unique<std::pair<PlayerDirectory, scopa::services::Board>>();
        std::vector<RankKey> keys = boardKeys(population);
        for (const RankKey& key : keys) {
            PlayerRecord player;
            player.number = key.player;
            player.publicId = engine::splitmix64(key.player);
            player.displayName = "Player " + std::to_string(key.player);
            slot->first.add(std::move(player));
        }
        slot->second.assign(std::move(keys));
    }
    auto& [directory, board] = *slot;
    std::uint32_t next = static_cast<std::uint32_t>(directory.size()) + 1;
    const auto threadMicros = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    };
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        PlayerRecord player;
        player.number = next;
        player.publicId = engine::splitmix64(next);
        directory.prepare(player);
        board.prepare(next);
        const double cpuStart = threadMicros();
        const auto start = std::chrono::steady_clock::now();
        directory.add(std::move(player));
        board.set(next, {700, std::uint64_t{next} + (std::uint64_t{1} << 40)});
        longest = std::max(longest, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        longestCpu = std::max(longestCpu, threadMicros() - cpuStart);
        ++next;
    }
    state.counters["longest_us"] = longest;
    state.counters["longest_cpu_us"] = longestCpu;
}
BENCHMARK(BM_NewcomerUnderTheWriterLock)->Arg(1'000'000)->Arg(10'000'000)->Iterations(200'000);

struct SqliteBoard {
    explicit SqliteBoard(std::size_t count)
        : file(std::filesystem::temp_directory_path() / ("scopa-bench-board-" + std::to_string(count) + ".sqlite")) {
        // A file left by an interrupted run could already hold the table, and CREATE TABLE would
        // then fail.
        std::filesystem::remove(file);
        db = std::make_unique<scopa::services::sqlite::Database>(file);
        db->exec("CREATE TABLE board(player INTEGER PRIMARY KEY, value INTEGER NOT NULL, reached INTEGER NOT NULL)");
        // One transaction spans all the inserts; without it SQLite would commit each row by
        // itself, a million commits for a million rows.
        db->exec("BEGIN");
        {
            scopa::services::sqlite::Statement insert(*db, "INSERT INTO board(player, value, reached) VALUES(?1, ?2, ?3)");
            for (const RankKey& key : boardOf(count).keys) {
                scopa::services::sqlite::Use use(insert);
                use->bind(1, key.player).bind(2, key.value).bind(3, static_cast<std::int64_t>(key.reached)).run();
            }
        }
        db->exec("COMMIT");
        // Created once the rows are in, so that the inserts need not keep it up to date.
        db->exec("CREATE INDEX board_order ON board(value DESC, reached)");
        db->exec("ANALYZE");
    }
    ~SqliteBoard() {
        // Closes the database before its file is removed; left to the member's own destruction,
        // that would happen only after this body had run.
        db.reset();
        std::filesystem::remove(file);
    }
    std::filesystem::path file;
    std::unique_ptr<scopa::services::sqlite::Database> db;
};

void BM_AroundPlayerThroughSqlite(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    SqliteBoard board(count);
    // Counts the rows ranked above the player, by a higher value or by the same value reached
    // earlier, so the result is a zero-based position: with three rows above, it is 3.
    scopa::services::sqlite::Statement position(
        *board.db, "SELECT count(*) FROM board WHERE value > ?1 OR (value = ?1 AND reached < ?2)");
    scopa::services::sqlite::Statement window(*board.db,
                                              "SELECT player, value FROM board ORDER BY value DESC, reached LIMIT 100 OFFSET ?1");
    const auto picked = lookups(boardOf(count));
    std::size_t i = 0;
    for (auto _ : state) {
        const RankKey& key = picked[i++ & (picked.size() - 1)];
        std::int64_t above = 0;
        {
            scopa::services::sqlite::Use use(position);
            // A count without GROUP BY yields exactly one row, so a single step is enough, even
            // for the top player, who reads 0.
            use->bind(1, key.value).bind(2, static_cast<std::int64_t>(key.reached)).step();
            above = use->integer(0);
        }
        scopa::services::sqlite::Use use(window);
        use->bind(1, static_cast<std::int64_t>(scopa::services::aroundStart(static_cast<std::size_t>(above), count, 100)));
        std::int64_t rows = 0;
        while (use->step()) ++rows;
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_AroundPlayerThroughSqlite)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
