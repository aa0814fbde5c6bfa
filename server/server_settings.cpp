/*
 * Turns the words of a command line into a ServerSettings: it starts from the struct's defaults
 * and overwrites a field for each flag given. Words are taken in pairs, a flag and then its value,
 * and each value is checked as it is read, so the first bad one ends the parse with a UsageError.
 * Rules that span several flags, those about the directory, wait until every word is read, which
 * lets the flags come in any order. The help text takes the defaults it prints from the same
 * struct, so a changed default shows there by itself.
 */
#include "server_settings.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/flag_values.h"
#include "net/server_address.h"

namespace scopa::server {
namespace {

// Gives the shared number parser this program's UsageError as its exception type. The result is a
// double, so callers that store a whole number cast it and drop the fraction: 2.9 becomes 2.
double parseNumber(std::string_view flag, std::string_view text, double min, double max) {
    return engine::flagNumber<UsageError>(flag, text, min, max);
}

// The cast drops what is below a millisecond: 2.5 gives 2500 ms, 0.0125 gives 12 ms. The range of
// 0.01 to 3600 s keeps the result from 10 to 3,600,000 ms, so a time-out is never zero, nor is the
// third of it that keepAliveInterval() returns.
Milliseconds parseSeconds(std::string_view flag, std::string_view text) {
    return Milliseconds{static_cast<long long>(parseNumber(flag, text, 0.01, 3600.0) * 1000.0)};
}

// Shared by the check, its error message and the help text, so the three agree when it changes.
constexpr std::size_t kLongestNodeName = 32;

// Node names go into Redis keys and log lines: short, and plain.
bool isNodeName(std::string_view name) {
    return !name.empty() && name.size() <= kLongestNodeName &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // Without the cast a byte above 127, such as one from a UTF-8 letter, could reach
               // isalnum as a negative number, for which its behaviour is undefined.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
           });
}

// Hosts that mean "every local address": a server can listen on them, but a client cannot be sent
// to one. An empty host counts as one too.
bool isWildcard(const std::string& host) { return host == "0.0.0.0" || host == "::" || host.empty(); }

// The directory flags make sense only together.
void checkDirectory(const ServerSettings& settings, bool named, bool advertised) {
    // Without a directory the settings have nowhere to keep a node name or an advertised address,
    // so the caller's two flags are the only sign that they were given. Refusing them here beats
    // dropping them silently.
    if (!settings.directory) {
        if (named || advertised) throw UsageError("--node and --advertise need --directory");
        return;
    }
    if (!named) throw UsageError("--directory needs --node NAME: each node has a name of its own");
    if (!advertised && isWildcard(settings.host)) {
        throw UsageError("--advertise HOST:PORT is needed when listening on every address: clients are sent there");
    }
}

}  // namespace

std::string helpText() {
    // Supplies the defaults printed below, turned into the units the flags take: 10,000 ms shows
    // as 10 and 256 * 1024 bytes as 256. Times are divided by 1000.0, not 1000, so that a default
    // of 1500 ms would show as 1.5.
    const ServerSettings d;
    std::ostringstream out;
    out << "usage: scopa-server [--rooms HOST:PORT] [--keep-alive S] [--first-frame S]\n"
           "                    [--frames-per-second N] [--frame-burst N] [--max-per-address N]\n"
           "                    [--max-queued KIB] [--max-player-ttl S] [--max-rooms-per-address N]\n"
           "                    [--max-objects N]\n"
           "                    [--directory redis://HOST:PORT[/DB] --node NAME [--advertise HOST:PORT]]\n"
           "\n"
           "Serves the game's room service over TCP: connection, lobby, random, created\n"
           "and named rooms, friend look-up, synchronised scene loads, network objects\n"
           "and remote calls, from one process on one event-loop thread. Prints\n"
           "'rooms listening on HOST:PORT' once it accepts connections. On SIGTERM or\n"
           "SIGINT it tells every client it is going away and exits.\n"
           "\n"
        << "  --rooms HOST:PORT        where to listen (default " << d.host << ':' << d.port
        << "); port 0 picks a\n"
           "                           free one. Loopback unless told otherwise.\n"
        << "  --keep-alive S           a client heard from for S seconds is taken for gone\n"
           "                           and its seat kept for its room's time-to-live (default "
        << d.keepAliveTimeout.count() / 1000.0 << ")\n"
        << "  --first-frame S          seconds a new connection has to send its first frame\n"
           "                           (default "
        << d.firstFrameTimeout.count() / 1000.0 << ")\n"
        << "  --frames-per-second N    frames a connection may send per second, on average;\n"
           "                           beyond it the connection is closed (default "
        << d.framesPerSecond << ")\n"
        << "  --frame-burst N          frames it may send at once above that pace (default " << d.frameBurst << ")\n"
        << "  --max-per-address N      connections from one address at a time, 0 for no\n"
           "                           bound (default "
        << d.maxConnectionsPerAddress << "); an IPv4 /24 or an IPv6 /64 counts as one\n"
           "                           address here and for --max-rooms-per-address\n"
        << "  --max-queued KIB         output a connection may leave unread before it is\n"
           "                           closed (default "
        << d.maxQueuedBytes / 1024 << "); one whose socket takes nothing for the\n"
           "                           keep-alive time-out is closed too\n"
        << "  --max-player-ttl S       the longest a dropped player's seat is held,\n"
           "                           whatever its room asked (default "
        << d.limits.maxPlayerTtlMs / 1000.0 << ")\n"
        << "  --max-rooms-per-address N  rooms made from one address alive at once, 0 for\n"
           "                           no bound (default "
        << d.limits.maxRoomsPerOrigin << ")\n"
        << "  --max-objects N          network objects one scene of a room may hold\n"
           "                           (default "
        << d.limits.maxObjectsPerScene << ")\n"
        << "  --directory redis://HOST:PORT[/DB]\n"
           "                           one node of several that share this Redis as their\n"
           "                           directory, so that players on different nodes meet:\n"
           "                           a request for a room another node holds is answered\n"
           "                           with the address to go to, random rooms are claimed\n"
           "                           across the nodes, friends are found on any node. The\n"
           "                           node keeps a heartbeat there (3 s, renewed every\n"
           "                           second); while Redis is away it keeps relaying its\n"
           "                           rooms and refuses what needs the directory (code 9).\n"
           "                           It exits 1 when another live node has its name, or\n"
           "                           Redis does not answer within 5 s of starting\n"
        << "  --node NAME              this node's name, up to " << kLongestNodeName
        << " letters, digits, '-', '_', '.'\n"
        << "  --advertise HOST:PORT    where other nodes send clients to this one (default:\n"
           "                           the listening address)\n"
        << "\n"
           "Malformed, oversized or unknown frames close only the connection they came on,\n"
           "with a log line on standard error. Exit status: 0 after a clean stop, 1 when\n"
           "it cannot listen or join its directory, 2 for bad flags.\n";
    return out.str();
}

// The words must not include the program's name, since the first is read as a flag. No words at
// all gives the defaults, and a flag given twice keeps its last value. Help wins only once it is
// reached: a bad flag before it throws first.
std::optional<ServerSettings> parseCommandLine(std::span<const std::string_view> words) {
    ServerSettings settings;
    bool named = false, advertised = false;
    // Held apart until the loop ends, because --node may come before --directory. Storing them at
    // once would mean creating settings.directory, whose presence is what says that --directory
    // was given.
    std::string node, advertise;
    // Creates the directory settings on first use. Only the --directory branch may call it, as
    // checkDirectory takes their presence for the flag itself.
    const auto directory = [&]() -> DirectorySettings& {
        if (!settings.directory) settings.directory.emplace();
        return *settings.directory;
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view flag = words[i];
        // Tested before the check for a value, since help takes none and may be the last word.
        if (flag == "--help" || flag == "-h") return std::nullopt;
        // A last word without a partner may be a known flag or not; the names are compared only
        // further down, so the message covers both cases.
        if (i + 1 >= words.size()) throw UsageError("unknown flag or missing value: '" + std::string(flag) + "'");
        // Moves past the value, so it is never read as a flag, even when it starts with a dash.
        const std::string_view value = words[++i];
        if (flag == "--rooms") {
            auto address = engine::flagListenAddress<UsageError>("--rooms", value);
            settings.host = std::move(address.host);
            settings.port = address.port;
        } else if (flag == "--keep-alive") {
            settings.keepAliveTimeout = parseSeconds(flag, value);
        } else if (flag == "--first-frame") {
            settings.firstFrameTimeout = parseSeconds(flag, value);
        } else if (flag == "--frames-per-second") {
            // Stays a fraction, unlike the burst below: 2.5 frames per second is kept as 2.5,
            // while a burst of 2.5 becomes 2.
            settings.framesPerSecond = parseNumber(flag, value, 1, 1e6);
        } else if (flag == "--frame-burst") {
            settings.frameBurst = static_cast<int>(parseNumber(flag, value, 1, 1e6));
        } else if (flag == "--max-per-address") {
            // The range starts at 0 here because 0 stands for no bound.
            settings.maxConnectionsPerAddress = static_cast<int>(parseNumber(flag, value, 0, 1e6));
        } else if (flag == "--max-queued") {
            // Cast first, then multiplied, so the bound is a whole number of KiB: 16.5 gives
            // 16,384 bytes. The largest value gives 1,073,741,824 bytes, which fits even a 32-bit
            // size_t.
            settings.maxQueuedBytes = static_cast<std::size_t>(parseNumber(flag, value, 16, 1024 * 1024)) * 1024;
        } else if (flag == "--max-player-ttl") {
            // Given in seconds but kept in milliseconds: 90 becomes 90,000. The most parseSeconds
            // allows, 3,600,000, fits an int.
            settings.limits.maxPlayerTtlMs = static_cast<int>(parseSeconds(flag, value).count());
        } else if (flag == "--max-rooms-per-address") {
            settings.limits.maxRoomsPerOrigin = static_cast<int>(parseNumber(flag, value, 0, 1e6));
        } else if (flag == "--max-objects") {
            settings.limits.maxObjectsPerScene = static_cast<std::size_t>(parseNumber(flag, value, 1, 10'000));
        } else if (flag == "--directory") {
            std::string error;
            auto address = parseRedisAddress(value, error);
            if (!address) throw UsageError("--directory: " + error);
            directory().redis = std::move(*address);
        } else if (flag == "--node") {
            if (!isNodeName(value)) {
                throw UsageError("--node: expected up to " + std::to_string(kLongestNodeName) +
                                 " letters, digits, '-', '_' or '.', got '" + std::string(value) + "'");
            }
            named = true;
            node = value;
        } else if (flag == "--advertise") {
            const auto address = net::parseServerAddress(value);
            if (!address) throw UsageError("--advertise: expected HOST:PORT, got '" + std::string(value) + "'");
            // Refused whatever --rooms says, for a client could not connect to it from elsewhere.
            if (isWildcard(address->host)) {
                throw UsageError("--advertise: clients are sent to this address, so it must be one they can reach, not '" +
                                 std::string(value) + "'");
            }
            advertised = true;
            // Rebuilt from the parsed parts, not kept as typed.
            advertise = engine::hostPort(address->host, address->port);
        } else {
            throw UsageError("unknown flag '" + std::string(flag) + "' (scopa-server --help lists them)");
        }
    }
    if (settings.directory) {
        // An advertise left empty stands for the listening address. The node may still be empty at
        // this point; checkDirectory then throws, so such settings never reach the caller.
        settings.directory->node = node;
        settings.directory->advertise = advertise;
    }
    checkDirectory(settings, named, advertised);
    return settings;
}

}  // namespace scopa::server
