#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "arguments.h"

namespace scopa::sim {

// One subcommand of scopa-sim. main looks it up by name, answers --help from
// `help`, checks the flags against `flags` and then calls `run`, which writes
// its result to `out` and throws UsageError for input it cannot accept.
// main prints `out` only when run succeeds, so bad input never leaves half a
// result on standard output.
struct Command {
    std::string_view name;
    std::string_view summary;  // one line in the tool's own --help
    std::string_view help;     // the subcommand's --help
    std::span<const FlagSpec> flags;
    int (*run)(const Arguments& arguments, std::ostream& out);
};

const Command& subsetsCommand();
const Command& capturesCommand();
const Command& scoreCommand();
const Command& playCommand();
const Command& botOptionsCommand();
const Command& loadCommand();
const Command& servicesLoadCommand();

}  // namespace scopa::sim
