/*
 * Maps a calendar month to its Italian name, month n at index n - 1 of a static table, so the
 * returned view outlives the call.
 */
#include "rules/months.h"

#include <array>

namespace scopa {

std::string_view toString(months mese) {
    static constexpr std::array<std::string_view, 12> kNomi = {
        "Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
        "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre",
    };
    const int numero = static_cast<int>(mese);
    return numero >= 1 && numero <= 12 ? kNomi[numero - 1] : std::string_view{};
}

}  // namespace scopa
