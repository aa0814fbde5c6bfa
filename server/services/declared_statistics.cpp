/*
 * Turns an operator's text into a DeclaredStatistic and checks a whole list of them, reporting
 * each fault as std::invalid_argument. Parsing looks at one declaration alone; duplicates, the
 * size of the list and the kind of total_score show only once the list is complete, so
 * checkDeclaredStatistics has to run on the finished list.
 */
#include "declared_statistics.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "text_rules.h"

namespace scopa::services {
namespace {

std::int64_t boundOf(std::string_view text, std::string_view declaration) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12x" is caught by end falling
    // short; a value beyond 64 bits comes back as an error.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument("'" + std::string(text) + "' in '" + std::string(declaration) + "' is not a whole number");
    }
    return value;
}

}  // namespace

std::vector<DeclaredStatistic> defaultStatistics() {
    // The upper bound works out as (4 + 108 + 90) * 100 = 20200.
    return {{std::string(kTotalScore), DeclaredStatistic::Kind::Sum, 0, kMostPointsOfOneGame}};
}

DeclaredStatistic parseDeclaredStatistic(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t colon = text.find(':', from);
        // Empty parts are kept: "a:sum:0:5" gives four, "a:sum:0:5:" gives five and is refused.
        parts.push_back(text.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
        if (colon == std::string_view::npos) break;
        from = colon + 1;
    }
    if (parts.size() != 4) throw std::invalid_argument("expected NAME:sum:LEAST:MOST or NAME:last:LEAST:MOST, got '" + std::string(text) + "'");
    DeclaredStatistic statistic;
    if (!isStatisticName(parts[0])) {
        throw std::invalid_argument("a statistic name is 1 to 64 of A-Z a-z 0-9 _ - ., got '" + std::string(parts[0]) + "'");
    }
    statistic.name = std::string(parts[0]);
    if (parts[1] == "sum") {
        statistic.kind = DeclaredStatistic::Kind::Sum;
    } else if (parts[1] == "last") {
        statistic.kind = DeclaredStatistic::Kind::Last;
    } else {
        throw std::invalid_argument("the kind of '" + statistic.name + "' is sum or last, got '" + std::string(parts[1]) + "'");
    }
    statistic.least = boundOf(parts[2], text);
    statistic.most = boundOf(parts[3], text);
    if (statistic.least > statistic.most) throw std::invalid_argument("'" + std::string(text) + "': LEAST is above MOST");
    return statistic;
}

void checkDeclaredStatistics(const std::vector<DeclaredStatistic>& statistics) {
    if (statistics.empty()) throw std::invalid_argument("no statistic is declared");
    if (statistics.size() > kMaxStatistics) throw std::invalid_argument("at most 32 statistics may be declared");
    for (auto it = statistics.begin(); it != statistics.end(); ++it) {
        const auto same = [&](const DeclaredStatistic& other) { return other.name == it->name; };
        // Searches only the entries before this one, so that a statistic never matches itself.
        if (std::any_of(statistics.begin(), it, same)) throw std::invalid_argument("the statistic '" + it->name + "' is declared twice");
        if (it->name == kTotalScore && it->kind != DeclaredStatistic::Kind::Sum) {
            throw std::invalid_argument("total_score adds each game's points: declare it as a sum");
        }
    }
}

}  // namespace scopa::services
