/*
 * Keeps one archive address per downloadable deck in the device's statics, checked on the way in
 * and read back by deck number. Text from a setting can first have its services placeholder filled
 * in. The setter and the getter both test the deck number before they reach the array, and an
 * empty string stands for no address throughout.
 */
#include "decks/deck_archive_addresses.h"

#include <array>
#include <string_view>

#include "engine/device.h"
#include "engine/web_request.h"

namespace scopa {
namespace {

constexpr int kScaricabili = kUltimoMazzoScaricabile - kPrimoMazzoScaricabile + 1;
constexpr std::string_view kSegnapostoServizi = "{services}";

struct IndirizziArchivi {
    std::array<std::string, kScaricabili> indirizzi;
};

bool scaricabile(int mazzo) { return mazzo >= kPrimoMazzoScaricabile && mazzo <= kUltimoMazzoScaricabile; }

// Indexes without a check, so callers must have passed scaricabile first: deck 4 is entry 0, deck
// 11 entry 7.
std::string& posto(engine::Device& device, int mazzo) {
    return device.statics<IndirizziArchivi>().indirizzi[static_cast<std::size_t>(mazzo - kPrimoMazzoScaricabile)];
}

bool schemaAccettato(std::string_view indirizzo) {
    std::string schema;
    for (const char c : indirizzo.substr(0, indirizzo.find("://"))) schema += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return indirizzo.find("://") != std::string_view::npos && (schema == "http" || schema == "https" || schema == "file");
}

}  // namespace

std::string chiaveIndirizzoArchivio(int mazzo) { return "deck_archive_url." + std::to_string(mazzo); }

std::string indirizzoDaImpostazione(const std::string& valore, const std::string& servizi) {
    const std::size_t at = valore.find(kSegnapostoServizi);
    if (at == std::string::npos) return valore;
    // Empty rather than a half-filled address with the placeholder still in it.
    if (servizi.empty()) return {};
    std::string espanso = valore;
    espanso.replace(at, kSegnapostoServizi.size(), servizi);
    return espanso;
}

bool ImpostaIndirizzoArchivio(engine::Device& device, int mazzo, const std::string& indirizzo) {
    if (!scaricabile(mazzo)) return false;
    std::string& slot = posto(device, mazzo);
    if (!indirizzo.empty() && !schemaAccettato(indirizzo)) {
        device.log().warning(chiaveIndirizzoArchivio(mazzo) + ": refused " + engine::urlForLog(indirizzo) +
                             ": only http, https and file addresses are fetched; the deck cannot be downloaded");
        slot.clear();
        return false;
    }
    // An empty address is a quiet way to clear the slot, though the result is still false.
    slot = indirizzo;
    return !indirizzo.empty();
}

std::string RitornaPathDownload(engine::Device& device, int mazzo) {
    return scaricabile(mazzo) ? posto(device, mazzo) : std::string();
}

}  // namespace scopa
