// The services' own cost of one around-player read, with no HTTP in the way:
// Api::handle for a window of 100 rows around a player on a board of one
// million, from the request as the HTTP layer hands it over to the JSON text
// of the answer. The HTTP layer's share is measured against a bare handler
// (bench/services_bare_http.cpp); this is the rest.
#include <random>

#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "services/services_harness.h"
#include "services_seed_data.h"

namespace {

using namespace scopa::services;
using scopa::services::testing::ServicesHarness;

// The services of the tests' harness over a seeded board, and one player's
// session ticket to read with.
struct LoadedServices {
    explicit LoadedServices(std::uint32_t players) {
        bench::seedPlayers(harness.folder(), players, 1);
        harness.reopen();
        ticket = harness.newPlayer("Bench");
    }
    ServicesHarness harness;
    std::string ticket;
};

LoadedServices& loaded() {
    static LoadedServices services(1'000'000);
    return services;
}

// The seed's player ids, as services_seed makes them, drawn at random.
std::vector<std::string> seededIds() {
    std::mt19937_64 random(3);
    std::vector<std::string> ids(1 << 12);
    for (std::string& id : ids) id = formatPlayerId(engine::splitmix64((random() % 1'000'000 + 1) ^ (std::uint64_t{1} << 32)));
    return ids;
}

// The whole answer: routing, the ticket, the rows and their JSON.
void BM_AroundPlayerAnswer(benchmark::State& state) {
    LoadedServices& services = loaded();
    const auto ids = seededIds();
    ApiRequest request{"GET", "/client/leaderboard-around", {{"statistic", "total_score"}, {"max", "100"}}, "", services.ticket, "", "127.0.0.1"};
    std::size_t i = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        request.query["player_id"] = ids[i++ & (ids.size() - 1)];
        const ApiResponse response = services.harness.api().handle(request);
        if (response.status != 200) state.SkipWithError("not answered 200");
        bytes = response.body.size();
        benchmark::DoNotOptimize(response.body.data());
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_AroundPlayerAnswer)->Unit(benchmark::kMicrosecond);

// The rows alone: the position, the window and each row's player.
void BM_AroundPlayerRows(benchmark::State& state) {
    LoadedServices& services = loaded();
    const auto ids = seededIds();
    std::size_t i = 0;
    std::int64_t sum = 0;
    const RowVisit visit = [&](const LeaderboardRow& row) { sum += row.value + static_cast<std::int64_t>(row.publicId & 1); };
    for (auto _ : state) services.harness.players().around("total_score", ids[i++ & (ids.size() - 1)], 100, visit);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_AroundPlayerRows)->Unit(benchmark::kMicrosecond);

// What every request with a ticket pays besides its own work.
void BM_SmallAnswerWithATicket(benchmark::State& state) {
    LoadedServices& services = loaded();
    const ApiRequest request{"GET", "/client/account", {}, "", services.ticket, "", "127.0.0.1"};
    for (auto _ : state) benchmark::DoNotOptimize(services.harness.api().handle(request).body.data());
}
BENCHMARK(BM_SmallAnswerWithATicket)->Unit(benchmark::kMicrosecond);

}  // namespace
