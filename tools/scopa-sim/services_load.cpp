/*
 * Puts load on the HTTP services from one thread per connection and reports times and errors by
 * kind of request. A run first sets up players in parallel, then reads or posts on their behalf
 * until the time is over, while one more thread may bring in newcomers. Requests are measured in
 * one place and recorded in samples that belong to the calling thread, so recording takes no lock;
 * they are merged once the threads have been joined. The newcomers' thread and the readers share
 * two atomics, by which a read that overlapped a newcomer is filed under its own kind.
 */
#include "services_load.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

namespace scopa::sim {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Status 0 means that no complete HTTP answer came; `body` then holds curl's error text.
struct Reply {
    long status = 0;
    std::string body;
};

// One keep-alive connection.
class Connection {
public:
    explicit Connection(std::string base) : base_(std::move(base)), curl_(curl_easy_init()) {}
    ~Connection() { curl_easy_cleanup(curl_); }
    // A copy would clean up the same handle a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends one request and blocks until it ends: a GET when `body` is null, otherwise a POST.
    // Options stay on the handle from call to call, so whatever differs between requests is set
    // again each time. An empty ticket leaves its header out.
    Reply send(const std::string& path, const std::string* body, const std::string& ticket) {
        Reply reply;
        const std::string url = base_ + path;
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        // The limit covers the whole transfer, connecting included. A request that exceeds it
        // comes back with status 0.
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, 10'000L);
        // Keeps curl from using signals for its timeouts, which does not go together with several
        // threads.
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Connection::collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        const std::string ticketHeader = "X-Session-Ticket: " + ticket;
        if (!ticket.empty()) headers = curl_slist_append(headers, ticketHeader.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        if (body != nullptr) {
            // curl does not copy these bytes, so `body` must live until the transfer is over.
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body->c_str());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        } else {
            // Switches the handle back after an earlier POST.
            curl_easy_setopt(curl_, CURLOPT_HTTPGET, 1L);
        }
        const CURLcode result = curl_easy_perform(curl_);
        if (result == CURLE_OK) {
            curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
        } else {
            reply.body = curl_easy_strerror(result);
        }
        // curl reads the list during the transfer, so it can be freed only now.
        curl_slist_free_all(headers);
        return reply;
    }

private:
    // curl may call this several times for one answer, hence the append. Returning fewer bytes
    // than were given would abort the transfer.
    static std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    }
    std::string base_;
    CURL* curl_;
};

struct Player {
    std::string ticket;
    std::string playerId;
};

// Samples of one thread, merged at the end.
struct Samples {
    // Holds a time for failed requests too, so `errors` counts a part of these.
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, std::int64_t> errors;
    std::string firstError;
};

class Run {
public:
    explicit Run(const ServicesLoadOptions& options) : options_(options) {}

    // Measures the whole send, including the connecting that a first request may need. Any status
    // but 200 is an error, and its time is still kept: a timeout adds about 10,000 ms to its kind.
    // Only the thread's first error keeps its text, with the body cut to 200 characters.
    Reply timed(Connection& connection, Samples& samples, const std::string& kind, const std::string& path, const std::string* body,
                const std::string& ticket = "") {
        const auto start = Clock::now();
        Reply reply = connection.send(path, body, ticket);
        samples.ms[kind].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (reply.status != 200) {
            ++samples.errors[kind];
            if (samples.firstError.empty()) {
                samples.firstError = kind + " " + path + ": " + (reply.status != 0 ? "status " + std::to_string(reply.status) + " " : "") +
                                     reply.body.substr(0, 200);
            }
        }
        return reply;
    }

    // Signs up, logs in at the stand-in and at the service; the player, or
    // none when a step failed. `loginKind` names the last step's samples.
    std::optional<Player> logIn(Connection& connection, Samples& samples, const std::string& email, const std::string& loginKind) {
        const std::string signUp = json{{"first_name", "Load"}, {"last_name", "Player"}, {"email", email}, {"password", "load-password"}}.dump();
        // A failed sign-up is counted but does not end the login; the two answers below decide.
        timed(connection, samples, "register", "/social/register", &signUp);
        const std::string credentials = json{{"email", email}, {"password", "load-password"}, {"permissions", {"public_profile"}}}.dump();
        // With exceptions turned off, text that is not JSON, such as curl's error message, parses
        // to a discarded value, which is_object() then turns down.
        const json token = json::parse(timed(connection, samples, "login", "/social/login", &credentials).body, nullptr, false);
        if (!token.is_object() || !token.contains("access_token")) return std::nullopt;
        const std::string login =
            json{{"title_id", options_.titleId}, {"access_token", token["access_token"]}, {"create_account", true}, {"want_profile", true}}.dump();
        const json session = json::parse(timed(connection, samples, loginKind, "/client/login-with-social", &login).body, nullptr, false);
        if (!session.is_object() || !session.contains("session_ticket")) return std::nullopt;
        return Player{session["session_ticket"], session["player_id"]};
    }

    static std::string firstPost(std::mt19937_64& random) {
        // Scores run from 0 to 20,000 in steps of 100: a remainder of 57 posts 5,700.
        return json{{"statistics", {{{"name", "total_score"}, {"value", static_cast<int>(random() % 201) * 100}}}}}.dump();
    }

    // The server connection `n` talks to.
    const std::string& baseOf(int n) const { return options_.baseUrls[static_cast<std::size_t>(n) % options_.baseUrls.size()]; }

    // Sign-up, logins, name and one post for players first, first + step, ...
    void setUp(int first, int step, std::uint64_t runTag, Samples& samples) {
        Connection connection(baseOf(first));
        // Each thread has its own repeatable sequence, apart from that of the timed phase: with
        // seed 1, thread 3 starts from 7922 here and from 104732 there.
        std::mt19937_64 random(options_.seed * 7919 + static_cast<std::uint64_t>(first));
        // With 8 connections and 10 players, thread 0 makes players 0 and 8, thread 1 makes 1 and
        // 9, and the others one each.
        for (int n = first; n < options_.players; n += step) {
            const std::string email = "load" + std::to_string(runTag) + "." + std::to_string(n) + "@example.org";
            auto player = logIn(connection, samples, email, "login_with_social");
            // A player who cannot log in is left out, so players_ may end up shorter than
            // `players`.
            if (!player) continue;
            const std::string name = json{{"display_name", "Load " + std::to_string(n) + "_" + player->playerId}}.dump();
            timed(connection, samples, "display_name", "/client/display-name", &name, player->ticket);
            const std::string post = firstPost(random);
            timed(connection, samples, "post", "/client/statistics", &post, player->ticket);
            // Taken only for the push, so the requests above run in parallel. The order of
            // players_ depends on which thread gets here first, so an index can mean another
            // player in the next run, even with the same seed.
            std::lock_guard lock(playersMutex_);
            players_.push_back(std::move(*player));
        }
    }

    // New players arriving while the reads run: each one's account and first
    // post, the moments when a service grows its tables for one more.
    void arrive(Clock::time_point start, Clock::time_point end, std::uint64_t runTag, Samples& samples) {
        Connection connection(baseOf(options_.connections));
        std::mt19937_64 random(options_.seed * 15485863);
        // Divides by the number of newcomers; go() starts this thread only when there are some.
        const auto spacing = (end - start) / options_.newcomers;
        for (int n = 0; n < options_.newcomers; ++n) {
            // Each newcomer comes in the middle of its slot: 5 in 10 seconds start at 1, 3, 5, 7
            // and 9. If one takes longer than its slot, the next starts at once.
            std::this_thread::sleep_until(start + spacing * n + spacing / 2);
            const std::string email = "newcomer" + std::to_string(runTag) + "." + std::to_string(n) + "@example.org";
            // The stand-in's sign-up hashes a password: not counted as the
            // service growing.
            const std::string signUp = json{{"first_name", "New"}, {"last_name", "Player"}, {"email", email}, {"password", "load-password"}}.dump();
            timed(connection, samples, "register", "/social/register", &signUp);
            const std::string credentials = json{{"email", email}, {"password", "load-password"}}.dump();
            const json token = json::parse(timed(connection, samples, "login", "/social/login", &credentials).body, nullptr, false);
            if (!token.is_object() || !token.contains("access_token")) continue;
            const std::string login = json{{"title_id", options_.titleId}, {"access_token", token["access_token"]}, {"create_account", true}}.dump();
            ++growing_;
            const json session = json::parse(timed(connection, samples, "newcomer_login", "/client/login-with-social", &login).body, nullptr, false);
            if (session.is_object() && session.contains("session_ticket")) {
                const std::string post = firstPost(random);
                timed(connection, samples, "newcomer_post", "/client/statistics", &post, session["session_ticket"]);
            }
            // The end must be stored before the count drops. A reader that finds the count back at
            // 0 then also finds this time; the other way round, it could miss the newcomer
            // altogether.
            lastGrowthEnd_ = Clock::now().time_since_epoch().count();
            --growing_;
        }
    }

    // The timed phase of one connection: reads, or with `writes` posts.
    void timedPhase(int thread, Clock::time_point start, Clock::time_point end, Samples& samples) {
        Connection connection(baseOf(thread));
        std::mt19937_64 random(options_.seed * 104729 + static_cast<std::uint64_t>(thread));
        // The rate is shared by all connections: 8 of them at 100 per second send every 0.08
        // seconds each.
        const double interval = options_.rate ? options_.connections / *options_.rate : 0.0;
        for (std::int64_t n = 0;; ++n) {
            if (options_.rate) {
                // Due times are counted from `start`, not from the last answer, so a slow answer
                // does not lower the rate: overdue requests go out one after another until the
                // schedule is caught up. This can run a little past `end`, since only the due time
                // is compared with it.
                const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval * static_cast<double>(n)));
                if (due >= end) break;
                std::this_thread::sleep_until(due);
            } else if (Clock::now() >= end) {
                break;
            }
            // Read without the lock, because nothing adds players once set-up has been joined. The
            // list must not be empty, or the modulo would divide by zero; go() sees to that.
            const Player& asker = players_[random() % players_.size()];
            if (options_.writes) {
                const std::string post = firstPost(random);
                timed(connection, samples, "write", "/client/statistics", &post, asker.ticket);
            } else if (random() % 10 == 0) {
                const std::string path = "/client/leaderboard?statistic=total_score&max=20&start=" + std::to_string(random() % 1000);
                timed(connection, samples, "leaderboard", path, nullptr, asker.ticket);
            } else {
                const Player& whom = players_[random() % players_.size()];
                const std::string path = "/client/leaderboard-around?statistic=total_score&max=100&player_id=" + whom.playerId;
                const bool besideBefore = growing_ > 0;
                const auto begun = Clock::now();
                // The kind is known only after the read, so it is recorded apart first and then
                // merged under the right name.
                Samples one;
                timed(connection, one, "around", path, nullptr, asker.ticket);
                // Three cases: a newcomer was on its way before the read, is on its way after it,
                // or came and went in between. In the last, both looks at growing_ find 0 and only
                // the stored end time tells.
                const bool beside = besideBefore || growing_ > 0 || newcomerSince(begun);
                merge(one, samples, beside ? "around_beside_newcomers" : "around");
            }
        }
    }

    // True when a newcomer was on its way at some moment since `moment`.
    bool newcomerSince(Clock::time_point moment) const { return lastGrowthEnd_.load() >= moment.time_since_epoch().count(); }

    static void merge(Samples& one, Samples& into, const std::string& kind) {
        for (auto& [from, ms] : one.ms) into.ms[kind].insert(into.ms[kind].end(), ms.begin(), ms.end());
        for (auto& [from, count] : one.errors) into.errors[kind] += count;
        if (into.firstError.empty()) into.firstError = one.firstError;
    }

    ServicesLoadReport go() {
        // The time makes the e-mail addresses differ from run to run, so a later run against the
        // same services signs up new accounts.
        const std::uint64_t runTag = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^ options_.seed;
        const int threads = options_.connections;
        // Sized before the threads start: each keeps a reference to its own element, so the vector
        // must not grow.
        std::vector<Samples> setUpSamples(static_cast<std::size_t>(threads));
        forEachThread(threads, [&](int t) { setUp(t, threads, runTag, setUpSamples[static_cast<std::size_t>(t)]); });

        std::vector<Samples> timedSamples(static_cast<std::size_t>(threads));
        // One thread's samples, in a vector so that the merging loop can treat all three groups
        // alike.
        std::vector<Samples> newcomerSamples(1);
        ServicesLoadReport report;
        if (!players_.empty()) {
            const auto start = Clock::now();
            const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.seconds));
            std::thread newcomers;
            if (options_.newcomers > 0) newcomers = std::thread([&] { arrive(start, end, runTag, newcomerSamples.front()); });
            forEachThread(threads, [&](int t) { timedPhase(t, start, end, timedSamples[static_cast<std::size_t>(t)]); });
            if (newcomers.joinable()) newcomers.join();
            // Taken after the newcomers are joined too: if the reads end at 10.0 seconds and the
            // last newcomer at 10.4, the rate is worked out over 10.4.
            report.timedSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::map<std::string, std::vector<double>> merged;
        std::int64_t timedRequests = 0;
        // The order decides which error is reported first: set-up, then the timed phase, then
        // newcomers.
        for (auto* group : {&setUpSamples, &timedSamples, &newcomerSamples}) {
            for (Samples& samples : *group) {
                for (auto& [kind, ms] : samples.ms) {
                    RequestFigures& figures = report.kinds[kind];
                    figures.count += static_cast<std::int64_t>(ms.size());
                    // Newcomers' requests count in the total but not in the rate per second.
                    if (group == &timedSamples) timedRequests += static_cast<std::int64_t>(ms.size());
                    // The raw times are pooled, because percentiles of single threads could not be
                    // combined afterwards.
                    merged[kind].insert(merged[kind].end(), ms.begin(), ms.end());
                }
                for (const auto& [kind, count] : samples.errors) {
                    report.kinds[kind].errors += count;
                    report.errors += count;
                }
                if (report.firstError.empty()) report.firstError = samples.firstError;
            }
        }
        for (auto& [kind, ms] : merged) {
            RequestFigures& figures = report.kinds[kind];
            figures.ms = percentiles(std::move(ms));
            report.requests += figures.count;
        }
        if (report.timedSeconds > 0) report.timedPerSecond = static_cast<double>(timedRequests) / report.timedSeconds;
        // Reached without a failed request when, for example, the logins answered 200 but carried
        // no token.
        if (players_.empty() && report.firstError.empty()) report.firstError = "no player could log in";
        return report;
    }

private:
    template <class Work>
    static void forEachThread(int count, Work work) {
        std::vector<std::thread> threads;
        for (int t = 0; t < count; ++t) threads.emplace_back(work, t);
        // Joining before returning keeps the caller's locals alive for as long as `work` refers to
        // them.
        for (std::thread& thread : threads) thread.join();
    }

    // A reference: the options must outlive the Run.
    const ServicesLoadOptions& options_;
    std::mutex playersMutex_;
    std::vector<Player> players_;
    // Newcomers on their way now, and when the last one's first post ended
    // (the steady clock's count).
    std::atomic<int> growing_{0};
    std::atomic<Clock::rep> lastGrowthEnd_{0};
};

}  // namespace

ServicesLoadReport runServicesLoad(const ServicesLoadOptions& options) {
    // Comes before any thread of the run exists. The temporary Run below is gone, with its threads
    // joined and their handles cleaned up, before the global cleanup.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ServicesLoadReport report = Run(options).go();
    curl_global_cleanup();
    return report;
}

}  // namespace scopa::sim
