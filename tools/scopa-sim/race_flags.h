#pragma once

#include "arguments.h"
#include "play/race_options.h"

namespace scopa::sim {

// The flags of `play` that bring out the races a perfect link hides:
// --latency, --pause, --leave, --joiners and --drop. Refuses bad values with
// UsageError; `overServer` refuses what needs the
// embedded service (held and dropped links, joiners who must not meet the
// players of other runs).
RaceOptions parseRaceFlags(const Arguments& arguments, bool overServer);

}  // namespace scopa::sim
