// ads-load: the ad service's requests per second on a running
// `scopa-server --services` (start it with --address-rate 0, as any load
// test from one address must):
//
//   ads-load --port P [--connections 8] [--seconds 10] [--path /ads/banner?width=1280]
//
// Each connection is kept alive and sends one request after another, the
// next as soon as the answer is in. Prints one JSON line: the requests
// answered 200, per second over the run, with the median and 99th
// percentile of their times and the count of anything else.

#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "play/percentiles.h"
#include "support/raw_http_client.h"

namespace {

using scopa::testing::RawHttpConnection;
using Clock = std::chrono::steady_clock;

struct Totals {
    std::mutex mutex;
    std::vector<double> millis;
    long failures = 0;
};

void hammer(std::uint16_t port, const std::string& path, Clock::time_point end, Totals& totals) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: load\r\n\r\n";
    std::vector<double> mine;
    long failed = 0;
    auto connection = std::make_unique<RawHttpConnection>(port);
    while (Clock::now() < end) {
        const auto began = Clock::now();
        std::optional<scopa::testing::RawHttpAnswer> answer;
        if (connection->send(request)) answer = connection->answer();
        if (!answer) {
            // The server closed a connection that reached its request limit:
            // a new one, as a browser would open.
            connection = std::make_unique<RawHttpConnection>(port);
            if (!connection->open()) break;
            continue;
        }
        if (answer->status != 200) {
            ++failed;
            continue;
        }
        mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    }
    std::lock_guard lock(totals.mutex);
    totals.millis.insert(totals.millis.end(), mine.begin(), mine.end());
    totals.failures += failed;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> flags{{"--connections", "8"}, {"--seconds", "10"}, {"--path", "/ads/banner?width=1280"}};
    for (int i = 1; i + 1 < argc; i += 2) flags[argv[i]] = argv[i + 1];
    if (!flags.contains("--port")) {
        std::cerr << "usage: ads-load --port P [--connections 8] [--seconds 10] [--path /ads/banner?width=1280]\n";
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::stoi(flags["--port"]));
    const int connections = std::stoi(flags["--connections"]);
    const double seconds = std::stod(flags["--seconds"]);
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Totals totals;
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i) threads.emplace_back(hammer, port, flags["--path"], end, std::ref(totals));
    for (std::thread& thread : threads) thread.join();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    const scopa::sim::Percentiles times = scopa::sim::percentiles(totals.millis);
    std::cout << nlohmann::json{{"path", flags["--path"]},
                                {"connections", connections},
                                {"requests_per_second", static_cast<double>(totals.millis.size()) / took},
                                {"p50_ms", times.p50},
                                {"p99_ms", times.p99},
                                {"failures", totals.failures}}
                     .dump()
              << "\n";
    return totals.millis.empty() ? 1 : 0;
}
