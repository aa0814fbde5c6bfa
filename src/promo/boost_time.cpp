/*
 * Converts the ad-free deadline to and from text. Writing uses the local zone and adds its offset;
 * reading subtracts that offset, or lets mktime resolve the zone when none is given, so both ways
 * meet in seconds since the epoch.
 */
#include "promo/boost_time.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace scopa {

std::string boostTimeText(LocalMoment moment) {
    const auto seconds = static_cast<std::time_t>(moment.time_since_epoch().count());
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}

std::optional<LocalMoment> parseBoostTime(std::string_view text) {
    using namespace std::chrono;
    const std::string copy(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
    // %n does not count towards the result, so six means that all the fields were read, and
    // consumed marks where the offset begins.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6) return std::nullopt;
    const year_month_day day{year{y}, month{static_cast<unsigned>(mo)}, std::chrono::day{static_cast<unsigned>(d)}};
    // ok() turns down days the calendar lacks, such as 2023-02-30.
    if (!day.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    const std::string rest = copy.substr(static_cast<std::size_t>(consumed));
    if (rest.empty()) {
        // No offset: the local time in force on that day.
        std::tm fields{};
        fields.tm_year = y - 1900;
        fields.tm_mon = mo - 1;
        fields.tm_mday = d;
        fields.tm_hour = h;
        fields.tm_min = mi;
        fields.tm_sec = s;
        // A negative value leaves it to mktime to find out whether summer time was in force.
        fields.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&fields);
        if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
        return LocalMoment{std::chrono::seconds{seconds}};
    }
    char sign = 0;
    int hours = 0, minutes = 0, length = 0;
    if (std::sscanf(rest.c_str(), " %c%2d%2d%n", &sign, &hours, &minutes, &length) != 3 ||
        static_cast<std::size_t>(length) != rest.size() || (sign != '+' && sign != '-') || hours > 14 || minutes > 59) {
        return std::nullopt;
    }
    const auto offset = std::chrono::hours{hours} + std::chrono::minutes{minutes};
    const auto clock = std::chrono::hours{h} + std::chrono::minutes{mi} + std::chrono::seconds{s};
    // The local clock minus its offset gives UTC: 14:03:07 +0100 becomes 13:03:07, and 14:03:07
    // -0500 becomes 19:03:07.
    return LocalMoment{sys_days{day} + clock - (sign == '-' ? -offset : offset)};
}

}  // namespace scopa
