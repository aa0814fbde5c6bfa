#pragma once

#include <string_view>

namespace scopa {

// The value's name doubles as the month's display name in the leaderboards,
// so the names are the Italian ones and the numbers are calendar months.
enum class months : int {
    Gennaio = 1,
    Febbraio = 2,
    Marzo = 3,
    Aprile = 4,
    Maggio = 5,
    Giugno = 6,
    Luglio = 7,
    Agosto = 8,
    Settembre = 9,
    Ottobre = 10,
    Novembre = 11,
    Dicembre = 12,
};

// The display name; an out-of-range value gives an empty name rather than
// reading past the table.
std::string_view toString(months mese);

}  // namespace scopa
