// scopa-sim: rule queries and simulations without a window. Scripts read its
// output, so every subcommand keeps its lines exactly; bad input gives one
// line on standard error, nothing on standard output, and exit status 2.

#include <array>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "command.h"

namespace {

using scopa::sim::Command;

// Add a subcommand here and in command.h; main needs nothing else.
const std::array<const Command*, 10>& commands() {
    // The array size is written out here and in the return type, and both must match the entries:
    // a missing one would leave a null pointer that the loops below dereference. The order here is
    // the order of the help listing.
    static const std::array<const Command*, 10> kCommands = {
        &scopa::sim::subsetsCommand(),
        &scopa::sim::capturesCommand(),
        &scopa::sim::scoreCommand(),
        &scopa::sim::playCommand(),
        &scopa::sim::botOptionsCommand(),
        &scopa::sim::loadCommand(),
        &scopa::sim::servicesLoadCommand(),
        &scopa::sim::duelCommand(),
        &scopa::sim::installDeckCommand(),
        &scopa::sim::sponsorCommand(),
    };
    return kCommands;
}

constexpr int kBadInput = 2;

// The names are padded to 15 columns, so a name that long or longer would run into its summary.
void writeToolHelp(std::ostream& out) {
    out << "usage: scopa-sim <command> [flags]\n\nCommands:\n";
    for (const Command* command : commands()) {
        out << "  " << std::left << std::setw(15) << command->name << command->summary << '\n';
    }
    out << "\nscopa-sim <command> --help describes the flags of one command.\n";
}

// Matches the whole name, with no abbreviations; null when there is none, which main turns into
// the bad input status.
const Command* findCommand(std::string_view name) {
    for (const Command* command : commands()) {
        if (command->name == name) return command;
    }
    return nullptr;
}

bool asksForHelp(const std::vector<std::string_view>& words) {
    for (const std::string_view word : words) {
        if (word == "--help" || word == "-h") return true;
    }
    return false;
}

// Help is looked for among all the words before any is parsed, so `--help` answers even beside
// flags that would be rejected. Only UsageError becomes status 2; any other exception passes
// through.
int runCommand(const Command& command, const std::vector<std::string_view>& words) {
    if (asksForHelp(words)) {
        std::cout << command.help;
        return 0;
    }
    try {
        const auto arguments = scopa::sim::Arguments::parse(words, command.flags);
        // A streamed command writes straight to standard output, so it has to reject bad input
        // before its first line: what it has written can't be taken back.
        if (command.output == scopa::sim::Output::Streamed) return command.run(arguments, std::cout);
        // The output is held until the command returns, so a UsageError thrown halfway discards it
        // and standard output stays empty.
        std::ostringstream out;
        const int status = command.run(arguments, out);
        std::cout << out.str();
        return status;
    } catch (const scopa::sim::UsageError& error) {
        std::cerr << "scopa-sim " << command.name << ": " << error.what() << '\n';
        return kBadInput;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::cerr << "scopa-sim: missing command (scopa-sim --help lists them)\n";
        return kBadInput;
    }
    if (words.front() == "--help" || words.front() == "-h") {
        writeToolHelp(std::cout);
        return 0;
    }
    const Command* command = findCommand(words.front());
    if (command == nullptr) {
        std::cerr << "scopa-sim: unknown command '" << words.front() << "' (scopa-sim --help lists them)\n";
        return kBadInput;
    }
    // The command's own name is dropped, so the parser sees only what follows it.
    return runCommand(*command, {words.begin() + 1, words.end()});
}
