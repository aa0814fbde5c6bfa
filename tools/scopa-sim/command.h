#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "arguments.h"

namespace scopa::sim {

// Buffered: main prints what `run` wrote only when it succeeds. Streamed:
// `run` writes straight to standard output, for answers too large to hold;
// such a command checks all its input before it writes its first line.
enum class Output { Buffered, Streamed };

// One subcommand of scopa-sim. main looks it up by name, answers --help from
// `help`, checks the flags against `flags` and then calls `run`, which writes
// its result to `out` and throws UsageError for input it cannot accept.
// Either way bad input never leaves half a result on standard output.
struct Command {
    std::string_view name;
    std::string_view summary;  // one line in the tool's own --help
    std::string_view help;     // the subcommand's --help
    std::span<const FlagSpec> flags;
    int (*run)(const Arguments& arguments, std::ostream& out);
    Output output = Output::Buffered;
};

const Command& subsetsCommand();
const Command& capturesCommand();
const Command& scoreCommand();
const Command& playCommand();
const Command& botOptionsCommand();
const Command& loadCommand();
const Command& servicesLoadCommand();
const Command& duelCommand();
const Command& installDeckCommand();
const Command& sponsorCommand();

}  // namespace scopa::sim
