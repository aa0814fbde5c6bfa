// services_seed (--data DIR | --store postgresql://...) --players N [--seed S]:
// fills a services data folder, or the PostgreSQL store that servers share,
// with N players and their totals, for the HTTP figures of
// docs/services.md. For a data folder it then times how long the services
// take to load it; servers on a store time their own rebuild of the ranks.
#include <chrono>
#include <iostream>
#include <string>

#include "engine/log.h"
#include "identity.h"
#include "pg_store.h"
#include "player_services.h"
#include "services_seed_data.h"
#include "sqlite_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
    std::string data;
    std::string storeUrl;
    unsigned long players = 0;
    unsigned long seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--data") data = argv[i + 1];
        if (flag == "--store") storeUrl = argv[i + 1];
        if (flag == "--players") players = std::stoul(argv[i + 1]);
        if (flag == "--seed") seed = std::stoul(argv[i + 1]);
    }
    if (data.empty() == storeUrl.empty() || players == 0) {
        std::cerr << "usage: services_seed (--data DIR | --store postgresql://...) --players N [--seed S]\n";
        return 2;
    }
    const auto seeding = Clock::now();
    if (!storeUrl.empty()) {
        scopa::services::PgStore store(storeUrl, 1, std::chrono::minutes(10));
        scopa::services::bench::seedPlayers(store, static_cast<std::uint32_t>(players), seed);
        std::cout << "{\"players_added\":" << players << ",\"players\":" << store.playerCount() << ",\"seed_s\":" << secondsSince(seeding)
                  << "}\n";
        return 0;
    }
    scopa::services::bench::seedPlayers(data, static_cast<std::uint32_t>(players), seed);
    const double seedSeconds = secondsSince(seeding);

    const auto loading = Clock::now();
    scopa::services::SqliteStore store(std::filesystem::path(data) / "services.sqlite");
    scopa::services::Identity identity(store, {}, scopa::services::systemSeconds);
    scopa::services::PlayerServices services(store, identity, {}, scopa::services::systemSeconds);
    std::cout << "{\"players_added\":" << players << ",\"players\":" << services.playerCount() << ",\"seed_s\":" << seedSeconds
              << ",\"load_s\":" << secondsSince(loading) << "}\n";
    return 0;
}
