#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace scopa {

// A moment of the local calendar, to the second.
using LocalMoment = std::chrono::sys_seconds;

// The text form of SavedBoostTime: the local date and time with the offset
// from UTC in force then, "2024-03-15 14:03:07 +0100". It reads back to the
// same moment at one-second precision, also in the hour that a change of
// summer time repeats.
std::string boostTimeText(LocalMoment moment);
// Reads that form; the offset may be left out (the local time then in force
// is meant). None for anything else.
std::optional<LocalMoment> parseBoostTime(std::string_view text);

}  // namespace scopa
