// services-abuse: what one hostile client address can do to a running
// `scopa-server --services`, measured from another address. Each case
// prints one JSON line.
//
//   services-abuse slowloris --port P [--connections 40] [--every 3] [--seconds 20]
//       connections from 127.0.0.1 that each send a request's first line and
//       then one header line every S seconds, never finishing it;
//   services-abuse idle --port P [--connections 32] [--every 4] [--seconds 20]
//       kept-alive connections that each send one request every S seconds;
//   services-abuse logins --port P [--connections 48] [--seconds 20]
//       connections that each post wrong logins back to back;
//   meanwhile a client on 127.0.1.1 (another address group) asks for the
//   winners list on a fresh connection every 100 ms: "probe_ms" is how long
//   each of its requests took, connect to last byte.
//
//   services-abuse chunked --port P --pid PID [--mib 256]
//   services-abuse headers --port P --pid PID [--lines 5000000]
//       one request with a chunked body of that size, or that many header
//       lines: the answer's status and the server's resident memory before
//       and after.
//   services-abuse connects --port P [--connections 16] [--rounds 12]
//       that many connects at once, again and again: the longest wait for
//       the handshake in each round (a full listen queue drops the first
//       packet, which costs a second).

#include <fcntl.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "play/percentiles.h"
#include "support/raw_http_client.h"

namespace {

using scopa::testing::RawHttpConnection;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using nlohmann::json;

struct Flags {
    std::string mode;
    std::map<std::string, std::string> values;
    double number(const std::string& name, double fallback) const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : std::stod(it->second);
    }
};

long rssKib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

const std::string kWinners = "GET /champions HTTP/1.1\r\nHost: services\r\n\r\n";

json figures(std::vector<double> samples) {
    const auto p = scopa::sim::percentiles(samples);
    return {{"count", samples.size()}, {"p50", p.p50}, {"p99", p.p99}, {"max", p.max}};
}

// The client on another address group, until `stop`.
json probe(std::uint16_t port, const std::atomic<bool>& stop) {
    std::vector<double> ms;
    int failures = 0;
    while (!stop) {
        const auto start = Clock::now();
        RawHttpConnection client(port, "127.0.1.1");
        const auto answer = client.send(kWinners) ? client.answer(30s) : std::nullopt;
        if (answer && answer->status == 200) {
            ms.push_back(msSince(start));
        } else {
            ++failures;
        }
        std::this_thread::sleep_for(100ms);
    }
    json out = figures(ms);
    out["failures"] = failures;
    return out;
}

// Runs `attacker` on `connections` threads for `seconds` beside the probe.
template <class Attacker>
json underAttack(const Flags& flags, int defaultConnections, Attacker attacker) {
    const auto port = static_cast<std::uint16_t>(flags.number("--port", 0));
    const int connections = static_cast<int>(flags.number("--connections", defaultConnections));
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(flags.number("--seconds", 20)));
    std::atomic<bool> stop{false};
    std::atomic<long> refused{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) threads.emplace_back([&, c] { attacker(port, c, end, refused); });
    std::this_thread::sleep_for(1s);  // the attack in place first
    json probed;
    std::thread prober([&] { probed = probe(port, stop); });
    std::this_thread::sleep_until(end);
    stop = true;
    prober.join();
    for (std::thread& thread : threads) thread.join();
    return {{"attack", flags.mode}, {"connections", connections}, {"attacker_refused_or_closed", refused.load()}, {"probe_ms", probed}};
}

void sleepUntilOr(Clock::time_point when, Clock::time_point end) { std::this_thread::sleep_until(std::min(when, end)); }

json slowloris(const Flags& flags) {
    const auto every = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(flags.number("--every", 3)));
    return underAttack(flags, 40, [every](std::uint16_t port, int, Clock::time_point end, std::atomic<long>& refused) {
        while (Clock::now() < end) {
            RawHttpConnection connection(port);
            bool open = connection.send("GET /champions HTTP/1.1\r\nHost: services\r\n");
            for (int line = 0; open && Clock::now() < end; ++line) {
                sleepUntilOr(Clock::now() + every, end);
                open = connection.send("X-Slow-" + std::to_string(line) + ": a\r\n");
            }
            if (!open) ++refused;
        }
    });
}

json idle(const Flags& flags) {
    const auto every = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(flags.number("--every", 4)));
    return underAttack(flags, 32, [every](std::uint16_t port, int, Clock::time_point end, std::atomic<long>& refused) {
        while (Clock::now() < end) {
            RawHttpConnection connection(port);
            while (Clock::now() < end) {
                const auto answer = connection.send(kWinners) ? connection.answer(30s) : std::nullopt;
                if (!answer || answer->status != 200) break;
                sleepUntilOr(Clock::now() + every, end);
            }
            ++refused;
            std::this_thread::sleep_for(100ms);
        }
    });
}

json logins(const Flags& flags) {
    return underAttack(flags, 48, [](std::uint16_t port, int c, Clock::time_point end, std::atomic<long>& refused) {
        const std::string body = json{{"email", "nobody" + std::to_string(c) + "@example.org"}, {"password", "wrong-password"}}.dump();
        const std::string request = "POST /social/login HTTP/1.1\r\nHost: services\r\nContent-Type: application/json\r\nContent-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n" + body;
        while (Clock::now() < end) {
            RawHttpConnection connection(port);
            while (Clock::now() < end) {
                const auto answer = connection.send(request) ? connection.answer(30s) : std::nullopt;
                if (!answer || answer->status == 429) break;
            }
            ++refused;
            std::this_thread::sleep_for(100ms);
        }
    });
}

// One oversized request, written while the server answers or closes.
json oversized(const Flags& flags, const std::string& head, const std::string& piece, long pieces, const std::string& tail) {
    const auto port = static_cast<std::uint16_t>(flags.number("--port", 0));
    const int pid = static_cast<int>(flags.number("--pid", 0));
    const long before = rssKib(pid);
    const auto start = Clock::now();
    RawHttpConnection connection(port);
    long sent = 0;
    bool open = connection.send(head);
    while (open && sent < pieces) {
        open = connection.send(piece, 2s);
        if (open) ++sent;
    }
    if (open) connection.send(tail);
    const auto answer = connection.answer(60s);
    return {{"attack", flags.mode},
            {"pieces_sent", sent},
            {"of", pieces},
            {"status", answer ? answer->status : 0},
            {"seconds", msSince(start) / 1000},
            {"rss_kib_before", before},
            {"rss_kib_after", rssKib(pid)}};
}

json chunked(const Flags& flags) {
    const long mib = static_cast<long>(flags.number("--mib", 256));
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";  // 64 KiB of blanks, valid JSON padding
    const std::string head = "POST /social/login HTTP/1.1\r\nHost: services\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string login = R"({"email":"a@example.org","password":"password1"})";
    const std::string tail = std::to_string(login.size()) + "\r\n" + login + "\r\n0\r\n\r\n";
    return oversized(flags, head, chunk, mib * 16, tail);
}

json headers(const Flags& flags) {
    const long lines = static_cast<long>(flags.number("--lines", 5'000'000));
    std::string block;
    for (int n = 0; n < 1000; ++n) block += "X-Filler-" + std::to_string(n) + ": a\r\n";
    return oversized(flags, "GET /champions HTTP/1.1\r\nHost: services\r\n", block, lines / 1000, "\r\n");
}

json connects(const Flags& flags) {
    const auto port = static_cast<std::uint16_t>(flags.number("--port", 0));
    const int count = static_cast<int>(flags.number("--connections", 16));
    const int rounds = static_cast<int>(flags.number("--rounds", 12));
    std::vector<double> longest;
    int roundsOverOneSecond = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::thread> threads;
        std::vector<double> ms(static_cast<std::size_t>(count));
        for (int c = 0; c < count; ++c) {
            threads.emplace_back([&, c] {
                const auto start = Clock::now();
                RawHttpConnection connection(port);
                ms[static_cast<std::size_t>(c)] = msSince(start);
                if (connection.open() && connection.send(kWinners)) connection.answer(10s);
            });
        }
        for (std::thread& thread : threads) thread.join();
        const double worst = *std::max_element(ms.begin(), ms.end());
        longest.push_back(worst);
        if (worst >= 1000) ++roundsOverOneSecond;
        std::this_thread::sleep_for(200ms);
    }
    return {{"attack", "connects"}, {"connections", count}, {"rounds_with_a_connect_of_1s_or_more", roundsOverOneSecond},
            {"longest_connect_ms", figures(longest)}};
}

}  // namespace

int main(int argc, char** argv) {
    Flags flags;
    if (argc >= 2) flags.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) flags.values[argv[i]] = argv[i + 1];
    const std::map<std::string, json (*)(const Flags&)> modes{{"slowloris", slowloris}, {"idle", idle},       {"logins", logins},
                                                              {"chunked", chunked},     {"headers", headers}, {"connects", connects}};
    const auto mode = modes.find(flags.mode);
    if (mode == modes.end() || flags.number("--port", 0) <= 0) {
        std::cerr << "usage: services-abuse slowloris|idle|logins|chunked|headers|connects --port P [flags] (see the file's head)\n";
        return 2;
    }
    std::cout << mode->second(flags).dump() << std::endl;
    return 0;
}
