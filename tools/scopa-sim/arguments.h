#pragma once

#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scopa::sim {

// Bad input on the command line. The message is one line a script author can
// act on; main prints it on standard error and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FlagKind { Value, Switch };
enum class Presence { Optional, Required };

struct FlagSpec {
    std::string_view name;  // with its leading dashes, e.g. "--sum"
    FlagKind kind = FlagKind::Value;
    Presence presence = Presence::Optional;
};

// The flags of one subcommand, checked against its FlagSpecs: unknown,
// repeated, value-less and missing required flags are refused up front, so a
// subcommand only converts values.
class Arguments {
public:
    static Arguments parse(std::span<const std::string_view> words, std::span<const FlagSpec> flags);

    bool has(std::string_view flag) const;
    // The flag's text; the flag must be a value flag that was given.
    std::string_view text(std::string_view flag) const;
    // A whole number from min to max, or fallback when the flag is absent.
    int integer(std::string_view flag, int fallback, int min, int max) const;
    // Comma-separated whole numbers; an empty text is an empty list.
    std::vector<int> integerList(std::string_view flag) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The strict number syntax shared by every flag: optional minus sign, digits,
// nothing else, within int. `what` names the input in the message.
int parseInteger(std::string_view text, std::string_view what);
// A real number from min to max, both included.
double parseReal(std::string_view text, std::string_view what, double min, double max);
std::vector<int> parseIntegerList(std::string_view text, std::string_view what);

}  // namespace scopa::sim
