#include <array>
#include <iostream>

#include <nlohmann/json.hpp>

#include "command.h"
#include "engine/flag_values.h"
#include "engine/parse_number.h"
#include "net/server_address.h"
#include "services_load.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--services", FlagKind::Value, Presence::Required},
    FlagSpec{"--players", FlagKind::Value, Presence::Required},
    FlagSpec{"--seconds", FlagKind::Value, Presence::Required},
    FlagSpec{"--rate"},
    FlagSpec{"--connections"},
    FlagSpec{"--newcomers"},
    FlagSpec{"--title-id"},
    FlagSpec{"--writes", FlagKind::Switch},
};

constexpr std::string_view kHelp =
    "usage: scopa-sim services-load --services HOST:PORT[,HOST:PORT...] --players N --seconds S\n"
    "                               [--rate R] [--connections C] [--newcomers M] [--writes]\n"
    "                               [--title-id ID]\n"
    "\n"
    "Loads running player services (scopa-server --services) over HTTP: signs up\n"
    "and logs in N players (sign-in stand-in, then the player service), gives\n"
    "each a display name and one random \"total_score\" post, then reads for S\n"
    "seconds: nine requests in ten a window of 100 around a random one of them,\n"
    "one in ten a top list of 20 from a random place in the first thousand.\n"
    "With --writes it posts for S seconds instead: each request a random one of\n"
    "them posting a new \"total_score\". Several addresses are servers that\n"
    "share their data (--store and --leaderboards): connection n talks to the\n"
    "n-th address, round the list, from sign-up to the last request.\n"
    "Prints one JSON line:\n"
    "  {\"players\":N,\"requests\":..,\"errors\":..,\"read_seconds\":..,\"reads_per_second\":..,\n"
    "   \"kinds\":{\"around\":{\"count\":..,\"errors\":..,\"p50_ms\":..,\"p99_ms\":..,\"max_ms\":..},...}}\n"
    "(write_seconds and writes_per_second with --writes).\n"
    "Kinds: register, login, login_with_social, display_name, post, leaderboard,\n"
    "around (write with --writes); with --newcomers also newcomer_login and\n"
    "newcomer_post (a new player's account and first post, on one more\n"
    "connection) and around_beside_newcomers, the windows read while one of\n"
    "those was on its way (left out of around).\n"
    "Times run from sending a request to its whole answer; an error is\n"
    "any answer but 200. The server's budgets must allow the load\n"
    "(--address-rate 0 --ticket-rate 0), and sign-ups go faster with\n"
    "--password-cost minimum.\n"
    "\n"
    "  --services HOST:PORT[,HOST:PORT...]\n"
    "                        the services, one server or several sharing their data\n"
    "  --players N           players, 1 to 100000\n"
    "  --seconds S           seconds of reads (or writes), 1 to 3600\n"
    "  --rate R              reads (or writes) per second in all, above 0 up to\n"
    "                        1000000; without it each connection goes as fast as it can\n"
    "  --connections C       connections (threads), 1 to 256 (default 8)\n"
    "  --newcomers M         players who sign up and post for the first time while\n"
    "                        the reads run, spread evenly over them, 0 to 100000\n"
    "                        (default 0): how long reads wait while the services\n"
    "                        grow for new players\n"
    "  --writes              post statistics in the timed phase instead of reading\n"
    "  --title-id ID         the title to log in to (default scopa)\n"
    "\n"
    "Exit status: 0 when every request was answered 200; 1 otherwise (the first\n"
    "error on standard error); 2 for bad flags.\n";

int run(const Arguments& arguments, std::ostream& out) {
    ServicesLoadOptions options;
    const auto services = net::parseServerList(arguments.text("--services"));
    if (!services) throw UsageError("--services: expected HOST:PORT[,HOST:PORT...], got '" + std::string(arguments.text("--services")) + "'");
    for (const net::ServerAddress& server : *services) options.baseUrls.push_back("http://" + engine::hostPort(server.host, server.port));
    options.players = arguments.integer("--players", 1, 1, 100'000);
    options.seconds = arguments.integer("--seconds", 1, 1, 3600);
    options.connections = arguments.integer("--connections", 8, 1, 256);
    options.newcomers = arguments.integer("--newcomers", 0, 0, 100'000);
    if (arguments.has("--rate")) {
        const auto rate = engine::parseRealInRange(arguments.text("--rate"), 1e-9, 1e6);
        if (!rate) throw UsageError("--rate: expected a number above 0 up to 1000000, got '" + std::string(arguments.text("--rate")) + "'");
        options.rate = *rate;
    }
    options.writes = arguments.has("--writes");
    if (arguments.has("--title-id")) options.titleId = std::string(arguments.text("--title-id"));

    const ServicesLoadReport report = runServicesLoad(options);
    nlohmann::ordered_json json;
    json["players"] = options.players;
    json["requests"] = report.requests;
    json["errors"] = report.errors;
    json[options.writes ? "write_seconds" : "read_seconds"] = report.timedSeconds;
    json[options.writes ? "writes_per_second" : "reads_per_second"] = report.timedPerSecond;
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    for (const auto& [kind, figures] : report.kinds) {
        kinds[kind] = {{"count", figures.count}, {"errors", figures.errors}, {"p50_ms", figures.ms.p50}, {"p99_ms", figures.ms.p99},
                       {"max_ms", figures.ms.max}};
    }
    json["kinds"] = kinds;
    out << json.dump() << '\n';
    if (!report.firstError.empty()) std::cerr << "scopa-sim services-load: " << report.firstError << '\n';
    return report.errors == 0 && report.firstError.empty() ? 0 : 1;
}

}  // namespace

const Command& servicesLoadCommand() {
    static constexpr Command kCommand{"services-load", "load running player services over HTTP and time the answers", kHelp, kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
