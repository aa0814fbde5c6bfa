/*
 * Turns deck numbers and card indices into folder and file names through fixed tables, and counts
 * how many of a deck's files are on disk. A face name is built from the deck's prefix and the
 * card's stem, and the count goes through the same functions, so the names looked for cannot drift
 * from the names built. Numbers out of range give empty strings or zero.
 */
#include "decks/deck_files.h"

#include <array>
#include <string_view>

namespace scopa {
namespace {

struct Mazzo {
    std::string_view cartella;
    std::string_view prefisso;
};

// The row is the deck number, so the order must not change. A row left out would still compile and
// leave empty names at the end.
constexpr std::array<Mazzo, deck_files::kMazzi> kCatalogo{{
    {"Piacentine", "p_"},
    {"Napoletane", "n_"},
    {"Siciliane", "s_"},
    {"Francesi", "f_"},
    {"Triestine", "t_"},
    {"Lombarde", "l_"},
    {"Trevigiane", "tv_"},
    {"Romagnole", "r_"},
    {"Bergamasche", "b_"},
    {"Bresciane", "bs_"},
    {"Toscane", "to_"},
    {"Sarde", "sa_"},
}};

constexpr std::array<std::string_view, 4> kSemi{"denari", "bastoni", "coppe", "spade"};
constexpr std::array<std::string_view, 10> kValori{"ace", "deuce", "three", "four",  "five",
                                                    "six", "seven", "eight", "nine", "ten"};

}  // namespace

namespace deck_files {

bool valido(int mazzo) { return mazzo >= 0 && mazzo < kMazzi; }

std::string cartella(int mazzo) {
    return valido(mazzo) ? std::string(kCatalogo[static_cast<std::size_t>(mazzo)].cartella) : std::string();
}

// Any number that is not a built-in deck, invalid ones included, falls to the persistent folder.
Radice radice(int mazzo) {
    return mazzo >= 0 && mazzo < kMazziIncorporati ? Radice::AssetsPacchetto : Radice::DatiPersistenti;
}

std::string fronte(int mazzo, int indiceFile) {
    const std::string stem = RitornaNomeCarta(indiceFile);
    if (!valido(mazzo) || stem.empty()) return {};
    return RitornaPostpath(mazzo) + stem + ".png";
}

std::string retro(int mazzo) { return valido(mazzo) ? RitornaPostpath(mazzo) + "back.png" : std::string(); }

int presenti(const std::filesystem::path& cartella, int mazzo) {
    if (!valido(mazzo)) return 0;
    const auto esiste = [&cartella](const std::string& file) {
        // With the error code exists does not throw; a path that cannot be examined counts as
        // missing.
        std::error_code ignored;
        return std::filesystem::exists(cartella / file, ignored);
    };
    int trovati = esiste(retro(mazzo)) ? 1 : 0;
    for (int indice = 0; indice < kFacce; ++indice) trovati += esiste(fronte(mazzo, indice)) ? 1 : 0;
    return trovati;
}

}  // namespace deck_files

std::string RitornaPostpath(int mazzo) {
    return deck_files::valido(mazzo) ? std::string(kCatalogo[static_cast<std::size_t>(mazzo)].prefisso) : std::string();
}

std::string RitornaNomeCarta(int indiceFile) {
    if (indiceFile < 0 || indiceFile >= deck_files::kFacce) return {};
    // Ten files per suit: 25 gives suit 2 and value 5, "coppe_six".
    const auto seme = static_cast<std::size_t>(indiceFile / 10);
    const auto valore = static_cast<std::size_t>(indiceFile % 10);
    return std::string(kSemi[seme]) + "_" + std::string(kValori[valore]);
}

}  // namespace scopa
