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
};

constexpr std::string_view kHelp =
    "usage: scopa-sim services-load --services HOST:PORT --players N --seconds S [--rate R]\n"
    "                               [--connections C] [--newcomers M] [--title-id ID]\n"
    "\n"
    "Loads running player services (scopa-server --services) over HTTP: signs up\n"
    "and logs in N players (sign-in stand-in, then the player service), gives\n"
    "each a display name and one random \"total_score\" post, then reads for S\n"
    "seconds: nine requests in ten a window of 100 around a random one of them,\n"
    "one in ten a top list of 20 from a random place in the first thousand.\n"
    "Prints one JSON line:\n"
    "  {\"players\":N,\"requests\":..,\"errors\":..,\"read_seconds\":..,\"reads_per_second\":..,\n"
    "   \"kinds\":{\"around\":{\"count\":..,\"errors\":..,\"p50_ms\":..,\"p99_ms\":..,\"max_ms\":..},...}}\n"
    "Kinds: register, login, login_with_social, display_name, post, leaderboard,\n"
    "around; with --newcomers also newcomer_login and newcomer_post (a new player's\n"
    "account and first post, on one more connection) and around_beside_newcomers,\n"
    "the windows read while one of those was on its way (left out of around).\n"
    "Times run from sending a request to its whole answer; an error is\n"
    "any answer but 200. The server's budgets must allow the load\n"
    "(--address-rate 0 --ticket-rate 0), and sign-ups go faster with\n"
    "--password-cost minimum.\n"
    "\n"
    "  --services HOST:PORT  the services\n"
    "  --players N           players, 1 to 100000\n"
    "  --seconds S           seconds of reads, 1 to 3600\n"
    "  --rate R              reads per second in all, above 0 up to 1000000;\n"
    "                        without it each connection reads as fast as it can\n"
    "  --connections C       connections (threads), 1 to 256 (default 8)\n"
    "  --newcomers M         players who sign up and post for the first time while\n"
    "                        the reads run, spread evenly over them, 0 to 100000\n"
    "                        (default 0): how long reads wait while the services\n"
    "                        grow for new players\n"
    "  --title-id ID         the title to log in to (default scopa)\n"
    "\n"
    "Exit status: 0 when every request was answered 200; 1 otherwise (the first\n"
    "error on standard error); 2 for bad flags.\n";

int run(const Arguments& arguments, std::ostream& out) {
    ServicesLoadOptions options;
    const auto services = net::parseServerAddress(arguments.text("--services"));
    if (!services) throw UsageError("--services: expected HOST:PORT, got '" + std::string(arguments.text("--services")) + "'");
    options.baseUrl = "http://" + engine::hostPort(services->host, services->port);
    options.players = arguments.integer("--players", 1, 1, 100'000);
    options.seconds = arguments.integer("--seconds", 1, 1, 3600);
    options.connections = arguments.integer("--connections", 8, 1, 256);
    options.newcomers = arguments.integer("--newcomers", 0, 0, 100'000);
    if (arguments.has("--rate")) {
        const auto rate = engine::parseRealInRange(arguments.text("--rate"), 1e-9, 1e6);
        if (!rate) throw UsageError("--rate: expected a number above 0 up to 1000000, got '" + std::string(arguments.text("--rate")) + "'");
        options.rate = *rate;
    }
    if (arguments.has("--title-id")) options.titleId = std::string(arguments.text("--title-id"));

    const ServicesLoadReport report = runServicesLoad(options);
    nlohmann::ordered_json json;
    json["players"] = options.players;
    json["requests"] = report.requests;
    json["errors"] = report.errors;
    json["read_seconds"] = report.readSeconds;
    json["reads_per_second"] = report.readsPerSecond;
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
