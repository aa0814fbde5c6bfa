/*
 * Builds the background file names from a stem and an index: 2 gives "sfondo_2.png" and
 * "tappeto_2.png", 4 gives an empty string.
 */
#include "decks/table_backgrounds.h"

namespace scopa::table_backgrounds {
namespace {

std::string numbered(const char* stem, int indice) {
    if (indice < 0 || indice >= kSfondi) return {};
    return std::string(stem) + std::to_string(indice) + ".png";
}

}  // namespace

std::string sfondo(int indice) { return numbered("sfondo_", indice); }
std::string tappeto(int indice) { return numbered("tappeto_", indice); }

}  // namespace scopa::table_backgrounds
