// services_seed --data DIR --players N [--seed S]: fills a services data
// folder with N players and their totals, for the HTTP figures of
// docs/services.md, then times how long the services take to load it.
#include <chrono>
#include <iostream>
#include <string>

#include "engine/log.h"
#include "identity.h"
#include "player_services.h"
#include "services_seed_data.h"
#include "sqlite_store.h"

int main(int argc, char** argv) {
    std::string data;
    unsigned long players = 0;
    unsigned long seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--data") data = argv[i + 1];
        if (flag == "--players") players = std::stoul(argv[i + 1]);
        if (flag == "--seed") seed = std::stoul(argv[i + 1]);
    }
    if (data.empty() || players == 0) {
        std::cerr << "usage: services_seed --data DIR --players N [--seed S]\n";
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto seeding = Clock::now();
    scopa::services::bench::seedPlayers(data, static_cast<std::uint32_t>(players), seed);
    const double seedSeconds = std::chrono::duration<double>(Clock::now() - seeding).count();

    const auto loading = Clock::now();
    scopa::services::SqliteStore store(std::filesystem::path(data) / "services.sqlite");
    scopa::services::Identity identity(store, {}, scopa::services::systemSeconds);
    scopa::services::PlayerServices services(store, identity, {}, scopa::services::systemSeconds);
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loading).count();
    std::cout << "{\"players_added\":" << players << ",\"players\":" << services.playerCount() << ",\"seed_s\":" << seedSeconds
              << ",\"load_s\":" << loadSeconds << "}\n";
    return 0;
}
