#pragma once

#include <string_view>

namespace scopa {

// The kind of a recorded move. The numbers are those of the move history and
// are never renumbered; AvversarioSiFida exists but nothing records it.
enum class idMossa : int {
    MostraCarte = 1,
    ConfermaPositiva = 2,
    ConfermaNegativa = 3,
    MettiNelMazzo = 4,
    MettiSulTavolo = 5,
    AvversarioSiFida = 6,
    LastMove = 7,
};

// The kind's name as the diagnostic log writes it; empty for a number that
// names no kind.
std::string_view toString(idMossa mossa);

}  // namespace scopa
