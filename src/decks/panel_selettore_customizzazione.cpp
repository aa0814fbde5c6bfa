/*
 * Links the two carousels of the customisation page to the stored choices. The start moves both
 * carousels to the stored pages; from then on each stop writes its page back, a deck only if it is
 * enabled. Confirming checks the deck page again and asks the start screen, through its port,
 * either to change panel or to show a notice.
 */
#include "decks/panel_selettore_customizzazione.h"

#include "decks/deck_files.h"
#include "decks/lista_abilitati.h"
#include "decks/start_screen_port.h"
#include "engine/device.h"
#include "rules/deck_choice.h"

namespace scopa {
namespace {

struct PanelSelettoreStatics {
    engine::Ref<PanelSelettoreCustomizzazione> Instance;
};

constexpr int kPaginaPrincipale = 0;

StartScreenPort* schermata(engine::Device& device) { return device.statics<DeckPorts>().schermata; }

}  // namespace

PanelSelettoreCustomizzazione* PanelSelettoreCustomizzazione::Instance(engine::Device& device) {
    return device.statics<PanelSelettoreStatics>().Instance.get();
}

std::string PanelSelettoreCustomizzazione::NomeMazzo(int mazzo) {
    std::string nome = deck_files::cartella(mazzo);
    for (char& c : nome) {
        // Only ASCII letters are raised, which is enough for the names in the deck table.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return nome;
}

void PanelSelettoreCustomizzazione::Awake() { device().statics<PanelSelettoreStatics>().Instance = this; }

void PanelSelettoreCustomizzazione::OnDestroy() {
    auto& statics = device().statics<PanelSelettoreStatics>();
    // Another panel may have registered itself since, and its entry must stay.
    if (statics.Instance.get() == this) statics.Instance = nullptr;
}

void PanelSelettoreCustomizzazione::Start() {
    const engine::Prefs& prefs = device().prefs();
    if (SnappaBG) SnappaBG->goTo(prefs.getInt(kSfondoSelezionatoKey, kSfondoPredefinito), false);
    const int mazzo = prefs.getInt(kMazzoSelezionatoKey, kMazzoPredefinito);
    if (SnappaCarte) SnappaCarte->goTo(mazzo, false);
    // SetNome leaves the text alone for an invalid deck, so clearing first keeps the scene's
    // initial text from showing as a name.
    if (NomeMazzi) NomeMazzi->text.clear();
    SetNome(mazzo);
}

void PanelSelettoreCustomizzazione::SnappatoBG() {
    if (!SnappaBG) return;
    device().prefs().setInt(kSfondoSelezionatoKey, SnappaBG->page());
    // Saved at once, since the choice does not wait for the confirm button.
    device().prefs().save();
}

void PanelSelettoreCustomizzazione::IniziaSnappatoCarta() {
    if (NomeMazzi) NomeMazzi->text.clear();
}

void PanelSelettoreCustomizzazione::SnappatoCarta() {
    if (!SnappaCarte) return;
    const int pagina = SnappaCarte->page();
    // The name is shown before the check, so a deck not yet downloaded is named too.
    SetNome(pagina);
    if (MazzoAbilitato(device(), pagina)) {
        device().prefs().setInt(kMazzoSelezionatoKey, pagina);
        device().prefs().save();
        return;
    }
    // The choice in force stays; the deck's own page offers its download,
    // and the notice waits for the confirm button.
    device().log().info("non scaricato e quindi non selezionabile");
}

void PanelSelettoreCustomizzazione::ConfermaChiudiCustomizzazion() {
    StartScreenPort* port = schermata(device());
    if (!SnappaCarte || !port) return;
    // Tests the page in view, not the stored deck: the two differ when the carousel rests on a
    // deck that is not enabled.
    if (MazzoAbilitato(device(), SnappaCarte->page())) {
        port->AbilitaPannello(kPaginaPrincipale);
    } else {
        port->MostraNonSelezionabile();
    }
}

void PanelSelettoreCustomizzazione::SetNome(int mazzo) {
    if (NomeMazzi && deck_files::valido(mazzo)) NomeMazzi->text = NomeMazzo(mazzo);
}

}  // namespace scopa
