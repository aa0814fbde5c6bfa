/*
 * Holds the fixed list of promoted apps and finds them by key. The list is built on first use and
 * lives until the program ends, so spans and references into it stay valid, which the frame
 * callbacks of promoVideo rely on. Its order is also the row order of the sponsor table.
 */
#include "promo-art/promoted_apps.h"

#include <cstring>
#include <stdexcept>

namespace promo_art {
namespace {

using card_art::Rgb;

const std::vector<PromotedApp>& apps() {
    // Values follow the field order of PromotedApp. The key becomes part of file names, and the
    // name, links and language go unquoted into a comma-separated table, so none of these may hold
    // a comma; a tagline may.
    static const std::vector<PromotedApp> list = {
        {"briscola", "Briscola Quorvix", "Carichi, briscole e sfide in due", Rgb::hex(0x6d1420), Rgb::hex(0xc0392b),
         {0, 12, 27}, "https://play.google.com/store/apps/details?id=com.quorvix.briscola",
         "https://apps.apple.com/app/briscola-quorvix/id6400000001", "ALL", {523.3, 659.3, 784.0, 1046.5, 0, 784.0, 1046.5}},
        {"tressette", "Tressette Quorvix", "Il tressette come al circolo", Rgb::hex(0x0f2a4a), Rgb::hex(0x2e6da4),
         {2, 11, 22}, "https://play.google.com/store/apps/details?id=com.quorvix.tressette",
         "https://apps.apple.com/app/tressette-quorvix/id6400000002", "ITA", {392.0, 493.9, 587.3, 493.9, 587.3, 784.0, 0}},
        {"settemezzo", "Sette e mezzo Quorvix", "Chiedi carta, ma non sballare!", Rgb::hex(0x3b1957), Rgb::hex(0x8e44ad),
         {6, 16, 37}, "https://play.google.com/store/apps/details?id=com.quorvix.settemezzo",
         "https://apps.apple.com/app/sette-e-mezzo-quorvix/id6400000003", "ALL", {440.0, 554.4, 659.3, 880.0, 659.3, 880.0, 0}},
    };
    return list;
}

}  // namespace

std::span<const PromotedApp> promotedApps() { return apps(); }

const PromotedApp& promotedApp(const char* key) {
    for (const PromotedApp& app : apps()) {
        if (std::strcmp(app.key, key) == 0) return app;
    }
    throw std::invalid_argument(std::string("no promoted app ") + key);
}

}  // namespace promo_art
