#pragma once

#include <string>

namespace engine {
class Device;
}

namespace scopa {

// Where each downloadable deck's archive is fetched from: one address per
// deck, 4 to 11, from the settings "deck_archive_url.4" to
// "deck_archive_url.11". Per device, set once at start (or by a tool).
inline constexpr int kPrimoMazzoScaricabile = 4;
inline constexpr int kUltimoMazzoScaricabile = 11;

// "deck_archive_url.N".
std::string chiaveIndirizzoArchivio(int mazzo);
// A setting's value with "{services}" replaced by the base address of the
// player services in use ("http://HOST:PORT"); empty when it names the
// services and none are known.
std::string indirizzoDaImpostazione(const std::string& valore, const std::string& servizi);

// Sets the deck's archive address. Only http, https and file addresses are
// taken: any other (a typo, a scheme nobody meant) is refused with a log
// line and leaves the deck without one. Logged without its query, which may
// hold an access token. False when refused or outside 4 to 11.
bool ImpostaIndirizzoArchivio(engine::Device& device, int mazzo, const std::string& indirizzo);

// The deck's archive address; empty when it has none or outside 4 to 11.
std::string RitornaPathDownload(engine::Device& device, int mazzo);

}  // namespace scopa
