/*
 * Turns the command line into LoadOptions, has runLoad play the traffic, and prints its LoadReport
 * as one JSON line. The flags are checked before the open-file limit is raised and the load
 * begins, so a bad one ends the command without a connection. The storm, server and nodes sections
 * are added only when the report has something for them. The first error goes to standard error,
 * which leaves standard output to the JSON.
 */
#include <algorithm>
#include <array>
#include <iostream>
#include <limits>
#include <thread>

#include <nlohmann/json.hpp>

#include "command.h"
#include "engine/parse_number.h"
#include "load_generator.h"
#include "net/open_file_limit.h"

namespace scopa::sim {
namespace {

// The flags given by name alone may be left out: run gives each a default or asks for it with has.
constexpr std::array kFlags = {
    FlagSpec{"--server", FlagKind::Value, Presence::Required},
    FlagSpec{"--rooms", FlagKind::Value, Presence::Required},
    FlagSpec{"--seconds", FlagKind::Value, Presence::Required},
    FlagSpec{"--rate"},
    FlagSpec{"--generators"},
    FlagSpec{"--cpus"},
    FlagSpec{"--storm"},
    FlagSpec{"--server-pid"},
    FlagSpec{"--meet"},
};

// Limits and defaults here repeat those in run, and the waits repeat the generator's: its 3 s
// drain and the storm's start after a third of the traffic or 2 s, whichever is less. They have to
// be changed together.
constexpr std::string_view kHelp =
    "usage: scopa-sim load --server HOST:PORT[,HOST:PORT...] --rooms R --seconds S\n"
    "                      [--rate M] [--generators G] [--cpus LIST] [--storm J]\n"
    "                      [--server-pid PID[,PID...]] [--meet same|across]\n"
    "\n"
    "Loads a running scopa-server at the protocol level, with no game engine:\n"
    "opens 2R connections, pairs them in R rooms through random joins, and in\n"
    "each room replays the calls of a match for S seconds: \"MasterCalledMove\"\n"
    "from the player who moves to the master client, then \"RiceviMossa\" and\n"
    "\"ChangeTurn\" from the master to every peer, turns alternating. Then it\n"
    "waits up to 3 s for the last calls and prints one JSON line:\n"
    "  {\"rooms\":R,\"connections\":..,\"generators\":G,\"seconds\":S,\"calls\":..,\n"
    "   \"calls_per_second\":..,\"delivered\":..,\"lost\":..,\"out_of_order\":..,\n"
    "   \"relay_ms\":{\"p50\":..,\"p99\":..,\"max\":..},\"errors\":..}\n"
    "relay_ms runs from writing a call to reading it at its receiver. With\n"
    "--storm, \"storm\" gives the storm's rooms, joins, seconds and join_ms, and\n"
    "\"relay_during_storm_ms\" the playing rooms' relay meanwhile; with\n"
    "--server-pid, \"server\" gives the server's cpu_seconds over the traffic,\n"
    "cpu_us_per_call and rss_kib at its end. \"join_ms\" times each guest's\n"
    "random join, from asking to being seated in its master's room.\n"
    "Over several nodes of one service (sharing a directory) the rooms are\n"
    "spread over them: generator g plays on node g modulo their number (with\n"
    "fewer generators than nodes, a generator's rooms take the nodes in turn),\n"
    "and \"nodes\" gives each node's server, rooms, calls, calls_per_second,\n"
    "delivered, relay_ms and join_ms (and cpu_seconds and rss_kib with its\n"
    "pid), beside the totals.\n"
    "Its open-file limit is raised to the hard limit; the server's per-address\n"
    "bounds must allow this machine 2R connections and R rooms\n"
    "(--max-per-address, --max-rooms-per-address).\n"
    "\n"
    "  --server HOST:PORT[,HOST:PORT...]  the server, or the nodes of one\n"
    "  --rooms R           rooms, 1 to 100000\n"
    "  --seconds S         seconds of traffic, 1 to 3600\n"
    "  --rate M            moves per second in each room, above 0 up to 100\n"
    "                      (default 0.5)\n"
    "  --generators G      threads sharing the rooms, each with its own\n"
    "                      connections, 1 to 64 (default 1)\n"
    "  --cpus LIST         cores the generators run on, one each in turn, the\n"
    "                      storm's after the playing ones (default: wherever\n"
    "                      the system puts them)\n"
    "  --storm J           2J more players, connected beforehand on G generators\n"
    "                      of their own, all ask for a random room at once a\n"
    "                      third of the way in (at most 2 s), and make one when\n"
    "                      none is free; 0 to 100000 rooms (default 0)\n"
    "  --server-pid PID[,PID...]  the servers' processes, in the order of\n"
    "                      --server, to read their CPU time and memory\n"
    "  --meet M            same: each room's guest starts on its master's node;\n"
    "                      across: on the next node, which sends it on to its\n"
    "                      master's (default same)\n"
    "\n"
    "Exit status: 0 when every call arrived, in order, with no error; 1\n"
    "otherwise (the first error on standard error); 2 for bad flags.\n";

// Zero has to be refused because the generator divides 1 by the rate to get the time between a
// room's moves: 0.5 gives one every 2 s.
double parseRate(std::string_view text) {
    // Above 0: from the smallest positive number there is.
    if (const auto rate = engine::parseRealInRange(text, std::numeric_limits<double>::denorm_min(), 100.0)) return *rate;
    throw UsageError("--rate: expected a number above 0 up to 100, got '" + std::string(text) + "'");
}

int run(const Arguments& arguments, std::ostream& out) {
    LoadOptions options;
    auto servers = net::parseServerList(arguments.text("--server"));
    if (!servers) {
        throw UsageError("--server: expected HOST:PORT[,HOST:PORT...], got '" + std::string(arguments.text("--server")) + "'");
    }
    // A server's place in this list is its node number, by which rooms, process ids and the nodes
    // section are matched. The --server-pid check below needs the list already filled.
    options.servers = std::move(*servers);
    options.rooms = arguments.integer("--rooms", 1, 1, 100'000);
    options.seconds = arguments.integer("--seconds", 1, 1, 3600);
    options.movesPerSecond = arguments.has("--rate") ? parseRate(arguments.text("--rate")) : 0.5;
    // runLoad lowers this to the number of rooms when it is larger: 8 generators for 3 rooms
    // become 3, and the report says 3.
    options.generators = arguments.integer("--generators", 1, 1, 64);
    if (arguments.has("--cpus")) {
        options.cpus = arguments.integerList("--cpus");
        // Cores count from 0, so with 8 of them 0 to 7 are accepted. The numbers later go into a
        // CPU_SET mask as they are. With fewer cores than threads the list is used again from its
        // start: 0,1 puts a third thread on core 0.
        const int cores = static_cast<int>(std::thread::hardware_concurrency());
        for (int cpu : options.cpus) {
            if (cpu < 0 || cpu >= cores) throw UsageError("--cpus: no core " + std::to_string(cpu) + " here");
        }
    }
    // Counted in rooms, each bringing two joins; 0 starts no storm generators and leaves the storm
    // out of the report.
    options.stormRooms = arguments.integer("--storm", 0, 0, 100'000);
    if (arguments.has("--server-pid")) {
        options.serverPids = arguments.integerList("--server-pid");
        // Ids pair with servers by position, so there may be fewer, leaving the last nodes
        // unmeasured, but an extra one would belong to no node.
        if (options.serverPids.size() > options.servers.size() ||
            std::any_of(options.serverPids.begin(), options.serverPids.end(), [](int pid) { return pid < 1; })) {
            throw UsageError("--server-pid: expected a process id for each server, at most");
        }
    }
    if (arguments.has("--meet")) {
        const std::string_view meet = arguments.text("--meet");
        if (meet != "same" && meet != "across") throw UsageError("--meet: expected 'same' or 'across', got '" + std::string(meet) + "'");
        // The guest's node is the master's plus one, modulo the number of nodes. With two nodes a
        // master on 1 has its guest start on 0; with a single server both settings give the same
        // node.
        options.meetAcross = meet == "across";
    }
    // Has to come before runLoad, as each connection holds a descriptor: 1000 rooms take 2000, and
    // a storm of 500 rooms another 1000.
    net::raiseOpenFileLimit();

    // Returns once all generator threads have been joined. Connection and protocol failures come
    // back as counts in the report.
    const LoadReport report = runLoad(options);
    // The ordered kind keeps keys as they are inserted, so the order of these statements is the
    // order of the output; plain json would sort them by name.
    nlohmann::ordered_json json;
    json["rooms"] = report.rooms;
    json["connections"] = report.connections;
    json["generators"] = report.generators;
    json["seconds"] = report.seconds;
    json["calls"] = report.calls;
    // Calls are counted as they are sent, over the seconds asked for, which are at least 1. A
    // guest's move makes three calls and a master's two, so a room at 0.5 moves per second gives
    // about 1.25.
    json["calls_per_second"] = static_cast<double>(report.calls) / report.seconds;
    json["delivered"] = report.delivered;
    json["lost"] = report.lost;
    json["out_of_order"] = report.outOfOrder;
    const auto percentiles = [](const Percentiles& p) {
        return nlohmann::ordered_json{{"p50", p.p50}, {"p99", p.p99}, {"max", p.max}};
    };
    json["relay_ms"] = percentiles(report.relayMs);
    json["join_ms"] = percentiles(report.joinMs);
    // stormRooms is the number asked for, so an unfinished storm is shown too, with fewer joins
    // than twice its rooms.
    if (report.stormRooms > 0) {
        // The library makes an object of this list because every element is a pair that starts
        // with a string; one element of another shape would turn the whole into an array.
        json["storm"] = {{"rooms", report.stormRooms},
                         {"joins", report.stormJoins},
                         {"seconds", report.stormSeconds},
                         {"join_ms", percentiles(report.stormJoinMs)}};
        json["relay_during_storm_ms"] = percentiles(report.relayDuringStormMs);
    }
    // Set only when at least one process could be sampled at both the start and the end of the
    // traffic; several are summed.
    if (report.serverCpuSeconds) {
        json["server"] = {{"cpu_seconds", *report.serverCpuSeconds},
                          {"cpu_us_per_call", report.calls > 0 ? *report.serverCpuSeconds * 1e6 / report.calls : 0.0},
                          {"rss_kib", report.serverRssKib.value_or(0)}};
    }
    // For a single server the entry would repeat the totals.
    if (report.nodes.size() > 1) {
        json["nodes"] = nlohmann::ordered_json::array();
        for (const NodeLoad& node : report.nodes) {
            nlohmann::ordered_json entry{{"server", node.server},
                                         {"rooms", node.rooms},
                                         {"calls", node.calls},
                                         {"calls_per_second", static_cast<double>(node.calls) / report.seconds},
                                         {"delivered", node.delivered},
                                         {"relay_ms", percentiles(node.relayMs)},
                                         {"join_ms", percentiles(node.joinMs)}};
            // A node without samples gets no such keys, so that it is not mistaken for one that
            // used no CPU time.
            if (node.cpuSeconds) {
                entry["cpu_seconds"] = *node.cpuSeconds;
                entry["rss_kib"] = node.rssKib.value_or(0);
            }
            json["nodes"].push_back(std::move(entry));
        }
    }
    json["errors"] = report.errors;
    out << json.dump() << '\n';
    // Only the first message is kept, while errors counts them all.
    if (!report.firstError.empty()) std::cerr << "scopa-sim load: " << report.firstError << '\n';
    // Lost and late calls do not raise the error count themselves, so all three have to be zero.
    return report.lost == 0 && report.outOfOrder == 0 && report.errors == 0 ? 0 : 1;
}

}  // namespace

const Command& loadCommand() {
    static constexpr Command kCommand{"load", "paired rooms replaying a match's calls on a scopa-server", kHelp,
                                      kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
