/*
 * Turns the words of a command line into checked ServicesSettings, and writes the help text that
 * describes them. splitServicesFlags walks the words once: a services flag goes with its value
 * through apply, which hands it to a parser or checker and stores the result, while other words
 * are set aside in order. Rules that join several flags are checked after the walk, since flags
 * may come in any order. Refusals, including those of the statistics parser, leave as
 * ServicesUsageError with the flag's name in the message. The help prints its defaults from a
 * default-built ServicesSettings, so most of them follow the header.
 */
#include "services_settings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "engine/files.h"
#include "engine/flag_values.h"
#include "postgres.h"
#include "redis.h"

namespace scopa::services {
namespace {

// Gives the engine's parser this namespace's exception type, so that a bad number is reported like
// every other refused flag. Fractions pass here; parseCount is the one that refuses them.
double parseNumber(std::string_view flag, std::string_view text, double min, double max) {
    return engine::flagNumber<ServicesUsageError>(flag, text, min, max);
}

// The characters are compared one by one instead of with isalnum, whose answer depends on the
// locale. An empty text is refused first, as all_of would accept it.
std::string checkedTitleId(std::string_view text) {
    const bool fine = !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!fine) throw ServicesUsageError("--title-id: expected 1 to 64 of A-Z a-z 0-9 _ -, got '" + std::string(text) + "'");
    return std::string(text);
}

// The base of the addresses handed out: http or https, a host, maybe a port
// and a path, nothing after; without a trailing "/".
std::string checkedPublicUrl(std::string_view text) {
    std::string url(text);
    while (url.ends_with("/")) url.pop_back();
    // The length of the scheme, 8 or 7, and so also the index of the host's first character; 0
    // means neither scheme matched.
    const std::size_t scheme = url.starts_with("https://") ? 8 : url.starts_with("http://") ? 7 : 0;
    const bool fine = scheme != 0 && url.size() > scheme && url[scheme] != '/' && url.size() <= 256 &&
                      std::all_of(url.begin(), url.end(), [](char c) {
                          // Where char is signed, a byte from 0x80 up would be negative; as
                          // unsigned it is 128 or more and fails the upper bound. Blanks, control
                          // characters and non-ASCII text are refused, and so are "?" and "#",
                          // after which an appended path would no longer be part of the path.
                          const auto byte = static_cast<unsigned char>(c);
                          return byte > ' ' && byte < 0x7f && c != '?' && c != '#' && c != '"' && c != '\\';
                      });
    if (!fine) throw ServicesUsageError("--services-public-url: expected http[s]://HOST[:PORT][/PATH], got '" + std::string(text) + "'");
    return url;
}

// A secret in a file (a secret never goes on a command line, where every
// user of the machine can read it), without the line end editors add.
std::string secretFromFile(std::string_view flag, std::string_view path, std::size_t least) {
    // A file that cannot be opened is refused here with its path. One that opens but is empty gets
    // past this and fails the length check below.
    std::ifstream file{std::string(path)};
    if (!file) throw ServicesUsageError(std::string(flag) + ": cannot read " + std::string(path));
    // The whole file is read, not its first line. A file of "abc" and CR LF gives "abc", but a
    // line end or a blank in the middle stays and is refused by the character check, so a second
    // line is never dropped in silence.
    std::string key{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    // The length is counted after the line ends are gone. Callers choose the lower bound: 16 for
    // the analytics key, 1 for the Redis password.
    const bool fine = key.size() >= least && key.size() <= 256 &&
                      std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 127; });
    // The message gives the rule and the flag but not the text read, since error output is no
    // place for a secret.
    if (!fine) {
        throw ServicesUsageError(std::string(flag) + ": the secret must be " + std::to_string(least) +
                                 " to 256 printable characters without blanks");
    }
    return key;
}

// Checks from the cheapest to the most specific: the scheme, then whether the PostgreSQL helper
// finds a problem in the string, then whether it holds a password. The last question is only asked
// of a string that had no problem. The address is returned unchanged.
std::string checkedStoreUrl(std::string_view text) {
    const std::string url(text);
    // Both spellings of the scheme are ones PostgreSQL's own client library accepts. Unlike the
    // check of the title id, the message leaves out the text given, which could hold a password.
    if (!url.starts_with("postgresql://") && !url.starts_with("postgres://")) {
        throw ServicesUsageError("--store: expected a PostgreSQL address, postgresql://[USER@]HOST[:PORT]/DATABASE[?...]");
    }
    if (const auto problem = pg::conninfoProblem(url)) throw ServicesUsageError("--store: " + *problem);
    if (pg::holdsPassword(url)) {
        throw ServicesUsageError("--store: a password in the address would show in the process list; "
                                 "put it in a password file (PGPASSFILE, ~/.pgpass) instead");
    }
    return url;
}

// Parsed only to find out whether it is acceptable: an absent address means it is not, and problem
// says why. The settings keep the original text, not the parsed form, so whoever connects must
// parse it again.
std::string checkedLeaderboardsUrl(std::string_view text) {
    const redis::ParsedUrl parsed = redis::parseUrl(text);
    if (!parsed.address) throw ServicesUsageError("--leaderboards: " + parsed.problem + ", got '" + std::string(text) + "'");
    return std::string(text);
}

// Reads the number as a double, then insists that it is whole. Both bounds are inclusive ints, and
// the range is checked first, so the casts below cannot overflow; converting a double outside
// int's range would be undefined.
int parseCount(std::string_view flag, std::string_view text, int min, int max) {
    const double value = parseNumber(flag, text, min, max);
    // The cast drops the fraction: 2.5 becomes 2, which differs from 2.5 and is refused, while 8
    // comes back as 8.
    if (value != static_cast<double>(static_cast<int>(value))) {
        throw ServicesUsageError(std::string(flag) + ": expected a whole number, got '" + std::string(text) + "'");
    }
    return static_cast<int>(value);
}

// The lower bound is fixed at 1, so no timeout read through here can be zero.
std::chrono::seconds parseSeconds(std::string_view flag, std::string_view text, int max) {
    return std::chrono::seconds{parseCount(flag, text, 1, max)};
}

// Words that are services flags, each followed by its value.
constexpr std::string_view kFlags[] = {
    "--services",          "--data",           "--decks",          "--title-id",          "--ticket-rate",
    "--ticket-burst",      "--address-rate",   "--address-burst",     "--http-threads",
    "--http-io-threads",   "--password-threads", "--http-keep-alive", "--http-keep-alive-requests",
    "--http-request-timeout", "--http-max-headers", "--http-max-header-bytes", "--http-max-body-bytes",
    "--http-connections-per-address", "--password-cost", "--token-days", "--ticket-hours",
    "--login-failures", "--tickets-per-player",
    "--analytics-key-file", "--statistic", "--services-public-url", "--ads", "--promo",
    "--store", "--leaderboards", "--leaderboards-password-file"};

// Decides which parser gets a word. A new flag needs an entry in kFlags and a branch in apply:
// without the entry it goes to the room server's words, and without the branch its value is taken
// and ignored. "--statistic" is the exception, listed above but handled by splitServicesFlags
// itself.
bool isServicesFlag(std::string_view word) { return std::find(std::begin(kFlags), std::end(kFlags), word) != std::end(kFlags); }

// Stores one flag's value, replacing what an earlier use of the same flag left, so the last one
// wins. A flag that matches no branch falls through without an error; the caller has already
// checked it against kFlags.
void apply(std::string_view flag, std::string_view value, ServicesSettings& settings) {
    if (flag == "--services") {
        // One value fills two settings, the host and the port. Port 0 has a meaning of its own:
        // the system picks a free one.
        auto address = engine::flagListenAddress<ServicesUsageError>("--services", value);
        settings.host = std::move(address.host);
        settings.port = address.port;
    } else if (flag == "--data") {
        // An empty value, which a shell can pass as "", would otherwise replace the default folder
        // with an empty path.
        if (value.empty()) throw ServicesUsageError("--data: expected a folder");
        settings.dataDir = std::string(value);
    } else if (flag == "--decks") {
        if (value.empty()) throw ServicesUsageError("--decks: expected a folder");
        settings.decksDir = std::string(value);
    } else if (flag == "--title-id") {
        settings.titleId = checkedTitleId(value);
    } else if (flag == "--ticket-rate") {
        // The rate may be 0, which stands for no bound, while the burst below starts at 1. Both
        // stay doubles, so half a request per second can be asked for.
        settings.perTicket.rate = parseNumber(flag, value, 0, 1e6);
    } else if (flag == "--ticket-burst") {
        settings.perTicket.burst = parseNumber(flag, value, 1, 1e6);
    } else if (flag == "--address-rate") {
        settings.perAddress.rate = parseNumber(flag, value, 0, 1e6);
    } else if (flag == "--address-burst") {
        settings.perAddress.burst = parseNumber(flag, value, 1, 1e6);
    } else if (flag == "--http-threads") {
        settings.http.workerThreads = parseCount(flag, value, 1, 1024);
    } else if (flag == "--http-io-threads") {
        settings.http.ioThreads = parseCount(flag, value, 1, 64);
    } else if (flag == "--password-threads") {
        settings.http.passwordThreads = parseCount(flag, value, 1, 256);
    } else if (flag == "--http-keep-alive") {
        settings.http.keepAlive = parseSeconds(flag, value, 3600);
    } else if (flag == "--http-keep-alive-requests") {
        settings.http.requestsPerConnection = parseCount(flag, value, 1, 1'000'000);
    } else if (flag == "--http-request-timeout") {
        settings.http.requestTimeout = parseSeconds(flag, value, 3600);
    } else if (flag == "--http-max-headers") {
        // The conversion to an unsigned size cannot wrap, because parseCount lets nothing below 1
        // through; the two byte limits below start at 256 for the same effect.
        settings.http.maxHeaders = static_cast<std::size_t>(parseCount(flag, value, 1, 10'000));
    } else if (flag == "--http-max-header-bytes") {
        // The upper bound is 1 << 20, that is 1048576 bytes or 1 MiB.
        settings.http.maxHeaderBytes = static_cast<std::size_t>(parseCount(flag, value, 256, 1 << 20));
    } else if (flag == "--http-max-body-bytes") {
        // Here the bound is 1 << 24, that is 16777216 bytes or 16 MiB, well inside an int.
        settings.http.maxBodyBytes = static_cast<std::size_t>(parseCount(flag, value, 256, 1 << 24));
    } else if (flag == "--http-connections-per-address") {
        // Unlike the other counts read here, this one may be 0, for no bound.
        settings.http.connectionsPerAddress = parseCount(flag, value, 0, 1'000'000);
    } else if (flag == "--password-cost") {
        // Matched exactly, case included; any other word is refused, not mapped to a default.
        if (value == "interactive") {
            settings.passwordCost = PasswordCost::Interactive;
        } else if (value == "minimum") {
            settings.passwordCost = PasswordCost::Minimum;
        } else {
            throw ServicesUsageError("--password-cost: expected interactive or minimum, got '" + std::string(value) + "'");
        }
    } else if (flag == "--token-days") {
        // Days may have a fraction, but the lifetime is cut to whole hours: 1.5 days gives 36
        // hours, and 1.03 days, 24.72 hours, gives 24. The least value of 1 keeps it at 24 hours
        // or more.
        settings.tokenLifetime = std::chrono::hours{static_cast<long long>(parseNumber(flag, value, 1, 3650) * 24)};
    } else if (flag == "--analytics-key-file") {
        // The setting receives the secret itself, not the path, so the file is read once, while
        // the command line is parsed; a later change to it needs a restart.
        settings.analyticsKey = secretFromFile(flag, value, 16);
    } else if (flag == "--store") {
        settings.storeUrl = checkedStoreUrl(value);
    } else if (flag == "--leaderboards") {
        settings.leaderboardsUrl = checkedLeaderboardsUrl(value);
    } else if (flag == "--leaderboards-password-file") {
        settings.leaderboardsPassword = secretFromFile(flag, value, 1);
    } else if (flag == "--login-failures") {
        settings.loginFailuresPerMinute = parseCount(flag, value, 1, 1'000'000);
    } else if (flag == "--tickets-per-player") {
        settings.ticketsPerPlayer = parseCount(flag, value, 1, 1000);
    } else if (flag == "--ticket-hours") {
        // Hours are turned into whole seconds, so short lifetimes can be asked for: the least,
        // 0.01, gives 36 seconds, and the most is 24 * 365 = 8760 hours.
        settings.ticketLifetime = std::chrono::seconds{static_cast<long long>(parseNumber(flag, value, 0.01, 24 * 365) * 3600)};
    } else if (flag == "--ads" || flag == "--promo") {
        // Both folders share this check, and the conditional below yields a reference to the
        // chosen member, so the assignment writes straight into the settings.
        if (value.empty()) throw ServicesUsageError(std::string(flag) + ": expected a folder");
        (flag == "--ads" ? settings.adsDir : settings.promoDir) = std::string(value);
    } else if (flag == "--services-public-url") {
        settings.publicUrl = checkedPublicUrl(value);
    }
}

// The statistics parser reports through std::invalid_argument; it is rethrown as a usage error
// with the flag's name, so callers have one type to catch.
DeclaredStatistic declaredStatistic(std::string_view value) {
    try {
        return parseDeclaredStatistic(value);
    } catch (const std::invalid_argument& problem) {
        throw ServicesUsageError(std::string("--statistic: ") + problem.what());
    }
}

}  // namespace

// SCOPA_DEFAULT_DECKS_DIR is a macro, so this path is fixed when the server is compiled; --decks
// replaces it at run time.
std::filesystem::path defaultDecksFolder() { return SCOPA_DEFAULT_DECKS_DIR; }

// The name should be relative: joining an absolute path with "/" would drop the assets folder and
// give that path alone.
std::filesystem::path defaultPackagedFolder(const char* name) { return engine::Files::defaultAssetsPath() / name; }

std::int64_t systemMilliseconds() {
    using namespace std::chrono;
    // The system clock follows the machine's time and can step backwards when it is set, so two
    // readings are not sure to be in order. The cast drops what is finer than a millisecond.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The views in otherWords point into the caller's text, which must outlive the result. Settings
// are gathered in a local object and handed over only at the end, so a refusal part of the way
// leaves nothing half filled.
ServicesCommandLine splitServicesFlags(std::span<const std::string_view> words) {
    ServicesCommandLine line;
    ServicesSettings settings;
    bool servicesAsked = false;
    std::string_view firstFlag;
    // The first --statistic replaces the default list; the others add to it.
    std::vector<DeclaredStatistic> statistics;
    // The index also moves inside the body, past each value taken, so word is always in the place
    // of a flag, never the value of the one before.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // Only noted here: "--rooms" is no services flag, so it still goes on to otherWords
        // together with its address.
        if (word == "--rooms") line.roomsAsked = true;
        if (!isServicesFlag(word)) {
            // Every room flag but --help takes a value; keep the pair together
            // so that a value is never read as a flag.
            line.otherWords.push_back(word);
            // The two help flags take no value, so the word after them is looked at by itself. A
            // last flag with nothing after it is passed on alone, for the room server's parser to
            // judge.
            if (word != "--help" && word != "-h" && i + 1 < words.size()) line.otherWords.push_back(words[++i]);
            continue;
        }
        // Checked before the reads of words[++i] below, which would otherwise run past the end.
        // Whatever follows is taken as the value, even if it looks like a flag: "--data
        // --services" names a folder called "--services".
        if (i + 1 >= words.size()) throw ServicesUsageError("missing value for '" + std::string(word) + "'");
        if (word == "--statistic") {
            // Collected apart from settings, whose list already holds the defaults; adding there
            // would mix the two.
            statistics.push_back(declaredStatistic(words[++i]));
        } else {
            apply(word, words[++i], settings);
        }
        if (word == "--services") servicesAsked = true;
        // Kept only to name a flag in the message below, if --services never comes.
        if (firstFlag.empty()) firstFlag = word;
    }
    // Can only be decided after the last word, as "--data x --services HOST:PORT" is as good as
    // the reverse. It comes before the other rules, so a missing --services is what gets reported
    // first.
    if (!servicesAsked && !firstFlag.empty()) {
        throw ServicesUsageError(std::string(firstFlag) + " needs --services HOST:PORT");
    }
    // An empty address means the flag was not given, since the checker for each of these refuses
    // an empty text.
    if (!settings.leaderboardsUrl.empty() && settings.storeUrl.empty()) {
        throw ServicesUsageError("--leaderboards needs --store postgresql://...: the ranks in Redis are rebuilt from a store the servers share");
    }
    // The password is an optional, so its presence alone shows that the file was named and read.
    if (settings.leaderboardsPassword && settings.leaderboardsUrl.empty()) {
        throw ServicesUsageError("--leaderboards-password-file needs --leaderboards");
    }
    // With no --statistic the defaults stay as they are. Otherwise the list is checked as a whole,
    // once it is complete, for what cannot be seen in one entry, and only then replaces them.
    if (!statistics.empty()) {
        try {
            checkDeclaredStatistics(statistics);
        } catch (const std::invalid_argument& problem) {
            throw ServicesUsageError(std::string("--statistic: ") + problem.what());
        }
        settings.statistics = std::move(statistics);
    }
    // Without --services the optional stays empty, and the settings dropped here are plain
    // defaults: any services flag would have thrown above.
    if (servicesAsked) line.services = std::move(settings);
    return line;
}

// Builds the text in a string and prints nothing itself. A new flag needs a line in the synopsis
// and one in the list below, as neither is made from kFlags.
std::string servicesHelpText() {
    // Default-built only to read the defaults from, so a number changed in the header changes here
    // too. Lifetimes are converted to the flag's unit with whole division: the token's 1440 hours
    // print as 60 days.
    const ServicesSettings d;
    std::ostringstream out;
    // Adjacent literals are joined into one, and a "<<" is needed only around a value. The text
    // opens with a line end and later says "Exit status as above", so it belongs after the general
    // help. Some facts are plain words that must be kept in step by hand: the default password
    // cost, the 16 to 256 characters of the key, and the kind and least value of the default
    // statistic.
    out << "\n"
           "       scopa-server --services HOST:PORT [--data DIR] [--decks DIR] [--title-id ID] [--rooms HOST:PORT]\n"
           "                    [--ticket-rate N] [--ticket-burst N] [--address-rate N] [--address-burst N]\n"
           "                    [--http-threads N] [--http-io-threads N] [--password-threads N]\n"
           "                    [--http-request-timeout S] [--http-max-headers N] [--http-max-header-bytes N]\n"
           "                    [--http-max-body-bytes N] [--http-connections-per-address N]\n"
           "                    [--http-keep-alive S] [--http-keep-alive-requests N]\n"
           "                    [--password-cost interactive|minimum] [--login-failures N]\n"
           "                    [--token-days N] [--ticket-hours N] [--tickets-per-player N]\n"
           "                    [--analytics-key-file FILE] [--statistic NAME:KIND:LEAST:MOST]...\n"
           "                    [--services-public-url URL] [--ads DIR] [--promo DIR]\n"
           "                    [--store postgresql://...] [--leaderboards redis://HOST:PORT[/DB]]\n"
           "                    [--leaderboards-password-file FILE]\n"
           "\n"
           "With --services it serves the player services over HTTP/1.1 with JSON bodies\n"
           "(docs/services.md): the sign-in stand-in (/social/...), the player and\n"
           "leaderboard service (/client/...), the winners list (/champions), the\n"
           "analytics collector (/analytics/...), the ad service (/ads/...), the\n"
           "promotion folder (/promo/...) and the downloadable decks' archives\n"
           "(/decks/4.zip to /decks/11.zip), stored in SQLite under --data, or in\n"
           "PostgreSQL with --store (and the leaderboards in Redis with --leaderboards,\n"
           "so that several servers can serve the same players). Alone\n"
           "it runs no room service; with --rooms too it runs both. Prints 'services\n"
           "listening on HOST:PORT' once it accepts connections; stops cleanly on\n"
           "SIGTERM or SIGINT.\n"
           "\n"
        << "  --services HOST:PORT     where to listen (the usual port is " << d.port
        << "); port 0 picks a free\n"
           "                           one. Loopback unless told otherwise.\n"
        << "  --data DIR               the folder of the database, made if missing (default "
        << d.dataDir.string() << ")\n"
        << "  --store URL              keep everything in this PostgreSQL database\n"
           "                           (postgresql://[USER@]HOST[:PORT]/DATABASE), made or brought\n"
           "                           up to date at start, instead of SQLite under --data; a\n"
           "                           password goes in PGPASSFILE or ~/.pgpass, not here\n"
        << "  --leaderboards URL       keep the leaderboards in Redis (redis://HOST[:PORT][/DB])\n"
           "                           instead of this server's memory, rebuilt from the store\n"
           "                           when missing; needs --store. Servers with the same --store\n"
           "                           and --leaderboards keep nothing of their own and can\n"
           "                           answer the same clients, request by request\n"
        << "  --leaderboards-password-file F  a file holding Redis's password\n"
        << "  --decks DIR              the folder of the deck archives, 4.zip to 11.zip (default\n"
           "                           the build's, "
        << d.decksDir.string() << ")\n"
        << "  --title-id ID            the game title served; logins for another are refused\n"
           "                           (default "
        << d.titleId << ")\n"
        << "  --ticket-rate N          requests per second one session ticket may make on\n"
           "                           average, 0 for no bound (default "
        << d.perTicket.rate << ")\n"
        << "  --ticket-burst N         requests it may make at once (default " << d.perTicket.burst << ")\n"
        << "  --address-rate N         the same for one client address, 0 for no bound (default " << d.perAddress.rate
        << ")\n"
        << "  --address-burst N        (default " << d.perAddress.burst << ")\n"
        << "  --http-threads N         threads that run the requests (default " << d.http.workerThreads << ")\n"
        << "  --http-io-threads N      threads of the event loop that holds every connection\n"
           "                           (default "
        << d.http.ioThreads << ")\n"
        << "  --password-threads N     threads that hash passwords for sign-ups and logins, apart\n"
           "                           from the others (default "
        << d.http.passwordThreads << ")\n"
        << "  --http-request-timeout S seconds a whole request may take from its first byte,\n"
           "                           headers and body; and each step of writing its answer, so\n"
           "                           a reader that stops reading is cut off (default "
        << d.http.requestTimeout.count() << ")\n"
        << "  --http-max-headers N     header fields in one request (default " << d.http.maxHeaders << "; more: 431)\n"
        << "  --http-max-header-bytes N  bytes of the request line and header fields together\n"
           "                           (default "
        << d.http.maxHeaderBytes << "; more: 431)\n"
        << "  --http-max-body-bytes N  bytes of a request body, chunked or not (default " << d.http.maxBodyBytes
        << "; more: 413)\n"
        << "  --http-connections-per-address N  connections open at once from one IPv4 /24 or\n"
           "                           IPv6 /64, 0 for no bound (default "
        << d.http.connectionsPerAddress << "; more: 429)\n"
        << "  --http-keep-alive S      seconds an idle connection is kept open (default " << d.http.keepAlive.count() << ")\n"
        << "  --http-keep-alive-requests N  requests on one connection before it is closed\n"
           "                           (default "
        << d.http.requestsPerConnection << ")\n"
        << "  --password-cost C        Argon2id cost of new password hashes: interactive, or\n"
           "                           minimum for load tests only (default interactive)\n"
        << "  --login-failures N       failed logins to one account a minute, from any\n"
           "                           address, before 429 (default "
        << d.loginFailuresPerMinute << ")\n"
        << "  --token-days N           lifetime of a sign-in access token (default "
        << std::chrono::duration_cast<std::chrono::hours>(d.tokenLifetime).count() / 24 << ")\n"
        << "  --ticket-hours N         lifetime of a session ticket (default "
        << std::chrono::duration_cast<std::chrono::hours>(d.ticketLifetime).count() << ")\n"
        << "  --tickets-per-player N   live session tickets of one player; a login past it\n"
           "                           revokes the oldest (default "
        << d.ticketsPerPlayer << ")\n"
        << "  --analytics-key-file F   a file holding the key (16 to 256 characters) that\n"
           "                           GET /analytics/summary asks for; without it the\n"
           "                           server collects events but gives no summary\n"
        << "  --statistic NAME:KIND:LEAST:MOST\n"
           "                           a statistic the title accepts, KIND sum (each post adds\n"
           "                           to the total) or last (the last post stands), each post\n"
           "                           from LEAST to MOST; posts naming any other are refused.\n"
           "                           Repeat it for each, up to 32; the first replaces the\n"
           "                           default, "
        << defaultStatistics().front().name << ":sum:0:" << defaultStatistics().front().most
        << "\n"
           "  --services-public-url URL\n"
           "                           the base of the addresses handed out (players' pictures),\n"
           "                           as clients reach the services, e.g. https://scopa.example\n"
           "                           (default: http://HOST:PORT of --services)\n"
        << "  --ads DIR                the house ads: pictures, videos and their manifest\n"
           "                           ads.json (default "
        << d.adsDir.string() << ")\n"
        << "  --promo DIR              the folder served under /promo/: the sponsor videos and\n"
           "                           their configuration (default "
        << d.promoDir.string() << ")\n"
        << "\n"
           "Every connection waits on one event loop, never on a thread of its own; the\n"
           "listen queue is the system's (SOMAXCONN). A request over a budget is answered\n"
           "429 with Retry-After. Exit status as above;\n"
           "1 also when the database cannot be opened or reached, belongs to another title\n"
           "or is in use by another server, or when the ads' manifest cannot be read.\n"
           "While PostgreSQL or Redis cannot be reached, the requests that need them are\n"
           "answered 503 with Retry-After; the server recovers by itself when they return.\n";
    return out.str();
}

}  // namespace scopa::services
