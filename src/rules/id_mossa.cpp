/*
 * Maps a move kind to its log name through a table in which kind n sits at index n - 1.
 */
#include "rules/id_mossa.h"

#include <array>

namespace scopa {

std::string_view toString(idMossa mossa) {
    static constexpr std::array<std::string_view, 7> kNomi = {
        "MostraCarte",    "ConfermaPositiva", "ConfermaNegativa", "MettiNelMazzo",
        "MettiSulTavolo", "AvversarioSiFida", "LastMove",
    };
    const int numero = static_cast<int>(mossa);
    // A stray 0 or 8 fails the range test before any indexing.
    return numero >= 1 && numero <= 7 ? kNomi[numero - 1] : std::string_view{};
}

}  // namespace scopa
