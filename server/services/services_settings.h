#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "declared_statistics.h"
#include "password_hash.h"
#include "request_budget.h"
#include "wall_clock.h"

namespace scopa::services {

// `name` among the packaged assets of this build ($SCOPA_ASSETS when set).
std::filesystem::path defaultPackagedFolder(const char* name);
// Milliseconds since 1970 (UTC), for what is timed more finely than seconds.
std::int64_t systemMilliseconds();

// What the HTTP layer lets one client take. Connections wait on one event
// loop, never on a thread of their own; requests are handed to worker
// threads, and their answers written back from the loop.
struct HttpLimits {
    // A whole request, from its first byte to the end of its body; and each
    // step of writing its answer, so that a large answer reaches a slow
    // reader whole while one that stops reading is cut off.
    std::chrono::seconds requestTimeout{10};
    std::size_t maxHeaders = 64;
    // The request line and every header field together.
    std::size_t maxHeaderBytes = 16 * 1024;
    // Whatever its framing: Content-Length or chunked, checked as it arrives.
    std::size_t maxBodyBytes = 16 * 1024;
    // Connections open at once from one address group (an IPv4 /24, an IPv6
    // /64); 0 for no bound.
    int connectionsPerAddress = 32;
    // A kept-alive connection is closed after this many requests, or after
    // this long without one.
    int requestsPerConnection = 1000;
    std::chrono::seconds keepAlive{5};
    // Threads of the event loop, threads that run the requests, and threads
    // that hash passwords (sign-ups and logins), apart so that a flood of
    // logins never holds up the other requests. Hashing takes a core per
    // thread: fewer of them than the server has cores leaves the others
    // their time.
    int ioThreads = 2;
    int workerThreads = 8;
    int passwordThreads = 2;
};

// Where the build put the downloadable decks' archives ("<deck>.zip").
std::filesystem::path defaultDecksFolder();

// Everything the player services can be told. The defaults are those of a
// public server; a load test lifts the budgets and the password cost.
struct ServicesSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7451;  // 0: the system picks a free one
    std::filesystem::path dataDir = "scopa-services";
    // Where the data is kept: empty for SQLite files in dataDir, this
    // server's alone; a PostgreSQL connection string (postgresql://...)
    // for a database that several servers may share.
    std::string storeUrl;
    // Where the leaderboards are: empty for this server's memory;
    // redis://HOST[:PORT][/DB] for sorted sets in Redis that servers on one
    // PostgreSQL store share, each keeping nothing of its own. Its
    // password, if any, read from a file.
    std::string leaderboardsUrl;
    std::optional<std::string> leaderboardsPassword;
    // The folder of the deck archives GET /decks/<deck>.zip serves.
    std::filesystem::path decksDir = defaultDecksFolder();
    std::string titleId = "scopa";
    // Requests one session ticket, and one address, may make.
    BudgetRule perTicket{10.0, 40.0};
    BudgetRule perAddress{50.0, 200.0};
    HttpLimits http;
    PasswordCost passwordCost = PasswordCost::Interactive;
    std::chrono::seconds tokenLifetime = std::chrono::hours(24 * 60);
    std::chrono::seconds ticketLifetime = std::chrono::hours(24);
    // Failed logins to one account a minute, from any address; live session
    // tickets of one player, the oldest revoked by a new one.
    int loginFailuresPerMinute = 5;
    int ticketsPerPlayer = 8;
    // The statistics the title accepts, with the bounds of one post.
    std::vector<DeclaredStatistic> statistics = defaultStatistics();
    // The setting services_public_url: the base written into the addresses
    // the services hand out (the players' picture addresses), as clients
    // reach the services ("https://HOST[:PORT][/PATH]"); empty for the
    // address they listen on.
    std::string publicUrl;
    // The operator's key to the analytics summary, read from the file that
    // --analytics-key-file names; none gives no summary.
    std::optional<std::string> analyticsKey;
    // The ad service's house ads (their pictures, videos and manifest
    // ads.json) and the promotion folder served under /promo/ (the sponsor
    // videos and their remote configuration); by default what the build
    // made among the packaged assets.
    std::filesystem::path adsDir = defaultPackagedFolder("ads");
    std::filesystem::path promoDir = defaultPackagedFolder("promo");
    // Not flags: tests move time by hand.
    WallClock clock = systemSeconds;
    std::function<std::int64_t()> clockMs = systemMilliseconds;
};

class ServicesUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// scopa-server's command line split in two: the services' own flags, and
// every other word, left for the room server's parser.
struct ServicesCommandLine {
    std::optional<ServicesSettings> services;  // none without --services
    bool roomsAsked = false;                   // --rooms was given
    std::vector<std::string_view> otherWords;
};

// Throws ServicesUsageError for a services flag it cannot accept, and for
// services flags given without --services.
ServicesCommandLine splitServicesFlags(std::span<const std::string_view> words);
std::string servicesHelpText();

}  // namespace scopa::services
