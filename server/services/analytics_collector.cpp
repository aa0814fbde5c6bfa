/*
 * Checks event batches from devices, gives each event the UTC day it counts on, and hands the
 * whole batch to the store in one call. Checks and conversions all come before that call, so a
 * refused batch leaves nothing behind. Summaries go the other way: two written days become day
 * numbers, the store counts between them, and dayText writes a day number as text again. The clock
 * gives seconds while events carry milliseconds, so the arrival time is scaled before the two are
 * compared.
 */
#include "analytics_collector.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "api_error.h"
#include "text_rules.h"

namespace scopa::services {
namespace {

constexpr std::int64_t kMsPerDay = 24LL * 3600 * 1000;

// Only ASCII letters, digits and the underscore pass, so bytes and characters are the same count
// here and max holds for both.
bool isWordOf(std::string_view text, std::size_t max, bool upperToo) {
    return !text.empty() && text.size() <= max && std::all_of(text.begin(), text.end(), [upperToo](char c) {
        return (c >= 'a' && c <= 'z') || (upperToo && c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Reads two digits for each byte. Upper and lower case give the same bytes, so a batch resent in
// the other case is still the same batch. A pair such as "1g" stops after one digit and is refused
// by the check on end.
std::optional<BatchId> parseBatchId(std::string_view text) {
    BatchId id{};
    if (text.size() != id.size() * 2) return std::nullopt;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char* from = text.data() + 2 * i;
        const auto [end, error] = std::from_chars(from, from + 2, id[i], 16);
        if (error != std::errc{} || end != from + 2) return std::nullopt;
    }
    return id;
}

// Rounds down before 1970 too, where plain division would round towards zero: -1 ms belongs to day
// -1, not to day 0.
UtcDay dayOfMs(std::int64_t ms) { return ms >= 0 ? ms / kMsPerDay : (ms - kMsPerDay + 1) / kMsPerDay; }

}  // namespace

BatchReceipt AnalyticsCollector::record(const IncomingBatch& batch) {
    const std::optional<BatchId> id = parseBatchId(batch.batchId);
    if (!id) throw badRequest("batch_id must be 32 hexadecimal digits");
    if (batch.events.empty() || batch.events.size() > kMaxEventsPerBatch) {
        throw badRequest("events must hold 1 to 100 events");
    }
    if (batch.userProperties.size() > kMaxUserProperties) throw badRequest("user_properties holds more than 8 properties");
    nlohmann::json properties = nlohmann::json::object();
    for (const auto& [name, value] : batch.userProperties) {
        if (!isWordOf(name, kMaxPropertyName, false)) {
            throw badRequest("a user property name must be 1 to 24 of a-z 0-9 _");
        }
        if (value.size() > kMaxPropertyValue || !printableLength(value)) {
            throw badRequest("a user property value must be printable UTF-8 of at most 36 bytes");
        }
        properties[name] = value;
    }
    CollectedBatch collected;
    collected.id = *id;
    collected.receivedAt = clock_();
    collected.properties = properties.dump();
    const std::int64_t arrivedMs = collected.receivedAt * 1000;
    for (const IncomingEvent& event : batch.events) {
        if (!isWordOf(event.name, kMaxEventName, true)) throw badRequest("an event name must be 1 to 40 of A-Z a-z 0-9 _");
        const bool plausible = event.atMs <= arrivedMs + kLatestAheadMs && event.atMs >= arrivedMs - kEarliestBehindMs;
        // Only the day is replaced when the device's clock is far off; atMs is kept as it was
        // sent. An event dated two days ahead of its arrival counts on the day it arrived.
        collected.events.push_back({event.name, event.atMs, dayOfMs(plausible ? event.atMs : arrivedMs)});
    }
    // A repeated batch is a success with nothing newly kept, so a device that missed the first
    // answer can stop sending.
    if (!store_.addBatch(collected)) return {0, true};
    return {collected.events.size(), false};
}

std::vector<DailyCount> AnalyticsCollector::summary(std::string_view from, std::string_view to) {
    const std::optional<UtcDay> first = parseDay(from);
    const std::optional<UtcDay> last = parseDay(to);
    if (!first || !last) throw badRequest("from and to must be days written YYYY-MM-DD");
    if (*last < *first) throw badRequest("to must not come before from");
    // Both days are included, so a difference of 365 covers 366 days and is the largest allowed.
    if (*last - *first >= kMaxSummaryDays) throw badRequest("a summary covers at most 366 days");
    return store_.countsByDay(*first, *last);
}

// The inverse of parseDay: day 0 becomes 1970-01-01.
std::string AnalyticsCollector::dayText(UtcDay day) {
    using namespace std::chrono;
    const year_month_day date{sys_days{days{day}}};
    char text[16];
    const auto written = std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return std::string(text, static_cast<std::size_t>(written));
}

std::optional<UtcDay> AnalyticsCollector::parseDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // The digits are checked first because from_chars would take a minus sign in the year, as in
    // -123-01-01.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return std::nullopt;
    }
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    const auto number = [&text](std::size_t at, std::size_t length, auto& out) {
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, out);
        return error == std::errc{} && end == text.data() + at + length;
    };
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day)) return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // Refuses days the calendar does not have, such as 2023-02-29, which pass the checks on form.
    if (!date.ok()) return std::nullopt;
    return sys_days{date}.time_since_epoch().count();
}

}  // namespace scopa::services
