#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "play/percentiles.h"

namespace scopa::sim {

struct ServicesLoadOptions {
    // http://HOST:PORT of each server, which share their data; connection
    // n talks to server n modulo their number.
    std::vector<std::string> baseUrls;
    int players = 10;
    double seconds = 10.0;
    std::optional<double> rate;  // reads per second in all; none: as fast as the connections go
    int connections = 8;
    // Players who sign up and make their first post while the reads run,
    // spread evenly over them; 0 for none.
    int newcomers = 0;
    // The timed phase posts statistics instead of reading: each request a
    // random player's new "total_score".
    bool writes = false;
    std::string titleId = "scopa";
    std::uint64_t seed = 1;
};

struct RequestFigures {
    std::int64_t count = 0;
    std::int64_t errors = 0;
    Percentiles ms;  // from sending a request to its whole answer
};

struct ServicesLoadReport {
    std::int64_t requests = 0;
    std::int64_t errors = 0;
    // The timed phase: its length, and its requests (reads, or writes) per
    // second.
    double timedSeconds = 0.0;
    double timedPerSecond = 0.0;
    // By kind: register, login, login_with_social, display_name, post,
    // leaderboard, around (or write, the timed posts of `writes`); with
    // newcomers also newcomer_login and
    // newcomer_post, and around_beside_newcomers for the windows read while
    // a newcomer's account or first post was on its way (those are not in
    // around).
    std::map<std::string, RequestFigures> kinds;
    std::string firstError;
};

// Signs up and logs in `players` players, gives each a name and a random
// "total_score" post, then reads for `seconds`: nine in ten requests a
// window of 100 around one of them, one in ten a top list of 20 from a
// random place in the first thousand (or, with `writes`, posts). Each
// connection is a thread with its own keep-alive HTTP connection; newcomers
// arrive on one more.
ServicesLoadReport runServicesLoad(const ServicesLoadOptions& options);

}  // namespace scopa::sim
