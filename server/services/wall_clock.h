#pragma once

#include <chrono>
#include <functional>

#include "store.h"

namespace scopa::services {

// The services' calendar time, in seconds since 1970 (UTC): token and ticket
// expiry, and the months of the winners list. Tests pass a clock they move.
using WallClock = std::function<UnixSeconds()>;

inline UnixSeconds systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// year * 12 + month - 1 of a moment, in UTC.
inline int yearMonthOf(UnixSeconds seconds) {
    using namespace std::chrono;
    const year_month_day day{floor<days>(sys_seconds{std::chrono::seconds{seconds}})};
    return static_cast<int>(day.year()) * 12 + static_cast<int>(static_cast<unsigned>(day.month())) - 1;
}

}  // namespace scopa::services
