#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace scopa::services {

// A statistic the title accepts, and what one post of it may bring. Only
// declared statistics are kept: a post naming any other is refused, so no
// player can make new ones.
struct DeclaredStatistic {
    enum class Kind {
        Sum,   // each post adds to the player's total
        Last,  // the last value posted stands
    };
    std::string name;
    Kind kind = Kind::Last;
    // The bounds of one posted value, both included.
    std::int64_t least = std::numeric_limits<std::int32_t>::min();
    std::int64_t most = std::numeric_limits<std::int32_t>::max();

    friend bool operator==(const DeclaredStatistic&, const DeclaredStatistic&) = default;
};

// The statistic whose posts the winners list counts by month.
inline constexpr std::string_view kTotalScore = "total_score";

// The most one post of "total_score" can add: what one game can give, times
// 100 as the game posts it. The count gives at most 4 points. A player makes
// 18 plays; each may sweep the table (a scopa, 1 point) with a true falsetta
// claiming at most four table cards (5 falsetta points). Each of the
// opponent's 18 plays may be a false claim caught by the player (at most 5
// points). The disconnection award (200) is far below.
inline constexpr std::int64_t kMostPointsOfOneGame = (4 + 18 * (1 + 5) + 18 * 5) * 100;

// At most this many statistics are declared.
inline constexpr std::size_t kMaxStatistics = 32;

// The statistics the game posts: "total_score", each game's points, from 0
// to kMostPointsOfOneGame a post.
std::vector<DeclaredStatistic> defaultStatistics();

// One declaration as an operator writes it: NAME:sum:LEAST:MOST or
// NAME:last:LEAST:MOST. Throws std::invalid_argument saying what is wrong.
DeclaredStatistic parseDeclaredStatistic(std::string_view text);

// Throws std::invalid_argument for a list the services cannot serve: none,
// more than kMaxStatistics, a name twice, or "total_score" not a sum.
void checkDeclaredStatistics(const std::vector<DeclaredStatistic>& statistics);

}  // namespace scopa::services
