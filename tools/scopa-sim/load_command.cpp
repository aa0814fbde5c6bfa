#include <array>
#include <charconv>
#include <iostream>

#include <nlohmann/json.hpp>

#include "command.h"
#include "load_generator.h"
#include "net/open_file_limit.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--server", FlagKind::Value, Presence::Required},
    FlagSpec{"--rooms", FlagKind::Value, Presence::Required},
    FlagSpec{"--seconds", FlagKind::Value, Presence::Required},
    FlagSpec{"--rate"},
};

constexpr std::string_view kHelp =
    "usage: scopa-sim load --server HOST:PORT --rooms R --seconds S [--rate M]\n"
    "\n"
    "Loads a running scopa-server at the protocol level, with no game engine:\n"
    "opens 2R connections, pairs them in R rooms through random joins, and in\n"
    "each room replays the calls of a match for S seconds: \"MasterCalledMove\"\n"
    "from the player who moves to the master client, then \"RiceviMossa\" and\n"
    "\"ChangeTurn\" from the master to every peer, turns alternating. Then it\n"
    "waits up to 3 s for the last calls and prints one JSON line:\n"
    "  {\"rooms\":R,\"connections\":..,\"calls\":..,\"delivered\":..,\"lost\":..,\n"
    "   \"out_of_order\":..,\"relay_ms\":{\"p50\":..,\"p99\":..,\"max\":..},\"errors\":..}\n"
    "relay_ms runs from writing a call to reading it at its receiver.\n"
    "Its open-file limit is raised to the hard limit; the server's per-address\n"
    "bound must allow 2R connections from this machine (--max-per-address).\n"
    "\n"
    "  --server HOST:PORT  the server\n"
    "  --rooms R           rooms, 1 to 100000\n"
    "  --seconds S         seconds of traffic, 1 to 3600\n"
    "  --rate M            moves per second in each room, above 0 up to 100\n"
    "                      (default 0.5)\n"
    "\n"
    "Exit status: 0 when every call arrived, in order, with no error; 1\n"
    "otherwise (the first error on standard error); 2 for bad flags.\n";

double parseRate(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value > 0.0 && value <= 100.0)) {
        throw UsageError("--rate: expected a number above 0 up to 100, got '" + std::string(text) + "'");
    }
    return value;
}

int run(const Arguments& arguments, std::ostream& out) {
    LoadOptions options;
    const auto server = net::parseServerAddress(arguments.text("--server"));
    if (!server) throw UsageError("--server: expected HOST:PORT, got '" + std::string(arguments.text("--server")) + "'");
    options.server = *server;
    options.rooms = arguments.integer("--rooms", 1, 1, 100'000);
    options.seconds = arguments.integer("--seconds", 1, 1, 3600);
    options.movesPerSecond = arguments.has("--rate") ? parseRate(arguments.text("--rate")) : 0.5;
    net::raiseOpenFileLimit();

    const LoadReport report = runLoad(options);
    nlohmann::ordered_json json;
    json["rooms"] = report.rooms;
    json["connections"] = report.connections;
    json["calls"] = report.calls;
    json["delivered"] = report.delivered;
    json["lost"] = report.lost;
    json["out_of_order"] = report.outOfOrder;
    json["relay_ms"] = {{"p50", report.relayP50Ms}, {"p99", report.relayP99Ms}, {"max", report.relayMaxMs}};
    json["errors"] = report.errors;
    out << json.dump() << '\n';
    if (!report.firstError.empty()) std::cerr << "scopa-sim load: " << report.firstError << '\n';
    return report.lost == 0 && report.outOfOrder == 0 && report.errors == 0 ? 0 : 1;
}

}  // namespace

const Command& loadCommand() {
    static constexpr Command kCommand{"load", "paired rooms replaying a match's calls on a scopa-server", kHelp,
                                      kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
