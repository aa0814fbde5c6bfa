#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "request_budget.h"
#include "secrets.h"
#include "wall_clock.h"

namespace scopa::services {

// Everything the player services can be told. The defaults are those of a
// public server; a load test lifts the budgets and the password cost.
struct ServicesSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7451;  // 0: the system picks a free one
    std::filesystem::path dataDir = "scopa-services";
    std::string titleId = "scopa";
    // Requests one session ticket, and one address, may make.
    BudgetRule perTicket{10.0, 40.0};
    BudgetRule perAddress{50.0, 200.0};
    // Connections served at once; each holds a thread while it is open,
    // idle ones until their keep-alive time runs out.
    int httpThreads = 32;
    // An idle connection is closed after this long.
    std::chrono::seconds keepAlive{5};
    PasswordCost passwordCost = PasswordCost::Interactive;
    std::chrono::seconds tokenLifetime = std::chrono::hours(24 * 60);
    std::chrono::seconds ticketLifetime = std::chrono::hours(24);
    // The operator's key to the analytics summary, read from the file that
    // --analytics-key-file names; none gives no summary.
    std::optional<std::string> analyticsKey;
    // Not a flag: tests move time by hand.
    WallClock clock = systemSeconds;
};

// The largest request body accepted; larger ones get 413.
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024;

class ServicesUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// scopa-server's command line split in two: the services' own flags, and
// every other word, left for the room server's parser.
struct ServicesCommandLine {
    std::optional<ServicesSettings> services;  // none without --services
    bool roomsAsked = false;                   // --rooms was given
    std::vector<std::string_view> otherWords;
};

// Throws ServicesUsageError for a services flag it cannot accept, and for
// services flags given without --services.
ServicesCommandLine splitServicesFlags(std::span<const std::string_view> words);
std::string servicesHelpText();

}  // namespace scopa::services
