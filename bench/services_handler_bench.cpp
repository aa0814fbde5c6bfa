// The services' own cost of one around-player read, with no HTTP in the way:
// Api::handle for a window of 100 rows around a player on a board of one
// million, from the request as the HTTP layer hands it over to the JSON text
// of the answer. The HTTP layer's share is measured against a bare handler
// (bench/services_bare_http.cpp); this is the rest.
#include <filesystem>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "api.h"
#include "engine/log.h"
#include "engine/random.h"
#include "identity.h"
#include "player_directory.h"
#include "player_services.h"
#include "services_seed_data.h"
#include "sqlite_store.h"

namespace {

using namespace scopa::services;

struct LoadedServices {
    explicit LoadedServices(std::uint32_t players)
        : folder(std::filesystem::temp_directory_path() / ("scopa-bench-handler-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        bench::seedPlayers(folder, players, 1);
        settings.passwordCost = PasswordCost::Minimum;
        settings.perAddress = {};
        settings.perTicket = {};
        store = std::make_unique<SqliteStore>(folder / "services.sqlite");
        identity = std::make_unique<Identity>(*store, IdentitySettings{settings.passwordCost, settings.tokenLifetime}, systemSeconds);
        services = std::make_unique<PlayerServices>(*store, *identity, PlayerServicesSettings{}, systemSeconds);
        api = std::make_unique<Api>(*identity, *services, settings, log);
        ticket = signUp();
    }
    ~LoadedServices() {
        api.reset();
        services.reset();
        identity.reset();
        store.reset();
        std::filesystem::remove_all(folder);
    }

    std::string signUp() {
        using nlohmann::json;
        const auto call = [&](const std::string& path, const json& body) {
            return json::parse(api->handle({"POST", path, {}, "", "", body.dump(), "127.0.0.1"}).body);
        };
        call("/social/register", {{"first_name", "Bench"}, {"last_name", "B"}, {"email", "bench@example.org"}, {"password", "password1"}});
        const json token = call("/social/login", {{"email", "bench@example.org"}, {"password", "password1"}});
        return call("/client/login-with-social", {{"title_id", "scopa"}, {"access_token", token["access_token"]}, {"create_account", true}})
            .value("session_ticket", "");
    }

    std::filesystem::path folder;
    ServicesSettings settings;
    engine::Log engineLog{"bench"};
    ServicesLog log{engineLog};
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<Identity> identity;
    std::unique_ptr<PlayerServices> services;
    std::unique_ptr<Api> api;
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
        const ApiResponse response = services.api->handle(request);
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
    for (auto _ : state) services.services->around("total_score", ids[i++ & (ids.size() - 1)], 100, visit);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_AroundPlayerRows)->Unit(benchmark::kMicrosecond);

// What every request with a ticket pays besides its own work.
void BM_SmallAnswerWithATicket(benchmark::State& state) {
    LoadedServices& services = loaded();
    const ApiRequest request{"GET", "/client/account", {}, "", services.ticket, "", "127.0.0.1"};
    for (auto _ : state) benchmark::DoNotOptimize(services.api->handle(request).body.data());
}
BENCHMARK(BM_SmallAnswerWithATicket)->Unit(benchmark::kMicrosecond);

}  // namespace
