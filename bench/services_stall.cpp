// services_stall --data DIR --seeded P [--newcomers N] [--readers R] [--rate PER_READER] [--seconds S]
//
// How long a read waits while the services grow for new players, with no
// HTTP in the way: the services over a data folder that services_seed filled
// with P players (seed 1, numbered from 1), R threads reading windows of 100
// around those players at PER_READER reads
// a second each, and meanwhile N new players signing up and making their
// first post, spread evenly over S seconds. Prints one JSON line: the reads'
// p50, p99 and longest time in microseconds, apart for those that overlapped
// a newcomer's account or first post ("beside_newcomers"), and the
// newcomers' own times. The newcomers stay in the folder.
#include <atomic>
#include <chrono>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/random.h"
#include "identity.h"
#include "play/percentiles.h"
#include "player_services.h"
#include "settings_parts.h"
#include "sqlite_store.h"

namespace {

using namespace scopa::services;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string data;
    std::uint32_t seeded = 0;
    int newcomers = 20;
    int readers = 4;
    double rate = 1000;
    double seconds = 10;
};

double micros(Clock::duration duration) { return std::chrono::duration<double, std::micro>(duration).count(); }

nlohmann::json figures(std::vector<double> samples) {
    const auto count = samples.size();
    const scopa::sim::Percentiles p = scopa::sim::percentiles(std::move(samples));
    return {{"count", count}, {"p50_us", p.p50}, {"p99_us", p.p99}, {"max_us", p.max}};
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--data") options.data = argv[i + 1];
        if (flag == "--seeded") options.seeded = static_cast<std::uint32_t>(std::stoul(argv[i + 1]));
        if (flag == "--newcomers") options.newcomers = std::stoi(argv[i + 1]);
        if (flag == "--readers") options.readers = std::stoi(argv[i + 1]);
        if (flag == "--rate") options.rate = std::stod(argv[i + 1]);
        if (flag == "--seconds") options.seconds = std::stod(argv[i + 1]);
    }
    if (options.data.empty() || options.seeded == 0 || options.newcomers < 1 || options.readers < 1 || options.rate <= 0 || options.seconds <= 0) {
        std::cerr << "usage: services_stall --data DIR --seeded P [--newcomers N] [--readers R] [--rate PER_READER] [--seconds S]\n";
        return 2;
    }

    ServicesSettings settings;
    settings.passwordCost = PasswordCost::Minimum;
    SqliteStore store(std::filesystem::path(options.data) / "services.sqlite");
    Identity identity(store, identitySettings(settings), systemSeconds);
    const auto loading = Clock::now();
    PlayerServices services(store, identity, playerSettings(settings), systemSeconds);
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loading).count();

    // Newcomers on their way now, and when the last one's post ended.
    std::atomic<int> growing{0};
    std::atomic<Clock::rep> lastGrowthEnd{0};
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));

    std::vector<std::vector<double>> steady(static_cast<std::size_t>(options.readers));
    std::vector<std::vector<double>> beside(static_cast<std::size_t>(options.readers));
    std::vector<std::thread> readers;
    for (int r = 0; r < options.readers; ++r) {
        readers.emplace_back([&, r] {
            std::mt19937_64 random(static_cast<std::uint64_t>(r) + 1);
            const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.rate));
            std::int64_t sum = 0;
            const RowVisit visit = [&sum](const LeaderboardRow& row) { sum += row.value; };
            for (auto due = start; due < end; due += interval) {
                std::this_thread::sleep_until(due);
                // services_seed's player ids, for seed 1.
                const std::string id = formatPlayerId(engine::splitmix64((random() % options.seeded + 1) ^ (std::uint64_t{1} << 32)));
                const bool before = growing > 0;
                const auto begun = Clock::now();
                services.around("total_score", id, 100, visit);
                const auto done = Clock::now();
                const bool overlapped = before || growing > 0 || lastGrowthEnd.load() >= begun.time_since_epoch().count();
                (overlapped ? beside : steady)[static_cast<std::size_t>(r)].push_back(micros(done - begun));
            }
            if (sum == 42) std::cerr << "";  // keeps the visits from being optimised away
        });
    }

    std::vector<double> logins;
    std::vector<double> posts;
    const std::string tag = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    for (int n = 0; n < options.newcomers; ++n) {
        std::this_thread::sleep_until(start + (end - start) * (2 * n + 1) / (2 * options.newcomers));
        const std::string email = "stall" + tag + "." + std::to_string(n) + "@example.org";
        identity.registerAccount({"New", "Player", email, "stall-password"});
        const AccessGrant grant = identity.login(email, "stall-password");
        ++growing;
        auto begun = Clock::now();
        const SocialLoginResult login = services.loginWithSocial({settings.titleId, grant.accessToken, true, false});
        logins.push_back(micros(Clock::now() - begun));
        const std::uint32_t player = services.playerForTicket(login.sessionTicket);
        begun = Clock::now();
        services.postStatistics(player, {{"total_score", 700}});
        posts.push_back(micros(Clock::now() - begun));
        lastGrowthEnd = Clock::now().time_since_epoch().count();
        --growing;
    }
    for (std::thread& reader : readers) reader.join();

    std::vector<double> steadyAll;
    std::vector<double> besideAll;
    for (auto& samples : steady) steadyAll.insert(steadyAll.end(), samples.begin(), samples.end());
    for (auto& samples : beside) besideAll.insert(besideAll.end(), samples.begin(), samples.end());
    const nlohmann::json report{{"players", services.playerCount()}, {"load_s", loadSeconds}, {"reads", figures(std::move(steadyAll))},
                                {"beside_newcomers", figures(std::move(besideAll))},
                                {"newcomer_login", figures(std::move(logins))}, {"newcomer_post", figures(std::move(posts))}};
    std::cout << report.dump() << '\n';
    return 0;
}
