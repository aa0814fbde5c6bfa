/*
 * Switches the table's prompts, counters and panels for whoever asks through Instance, which hands
 * out the component that Start registered. The calls set active flags or texts and skip references
 * the scene left unset. The one thing it does unasked is watch for the back key, and it needs
 * frames for that only while input is not quiet.
 */
#include "table/table_hud.h"

#include <string>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/input/input.h"
#include "engine/ui/modal.h"

namespace scopa {
namespace {

constexpr int kCarteNelMazzo = 40;

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace

void TableHud::Start() { device().statics<TableHudStatics>().Instance = this; }

void TableHud::Update() {
    if (engine::Input::of(device()).keyDown(engine::Key::Escape) && !engine::ui::Modal::backKeyTaken(device())) voidChiamatoUscita();
}

double TableHud::updateIdleUntil(double) const {
    return engine::Input::of(device()).quiet() ? engine::kNoWork : engine::kNextFrame;
}

TableHud* TableHud::Instance(engine::Device& device) { return device.statics<TableHudStatics>().Instance.get(); }

void TableHud::SetScritta(int id) {
    for (const auto& scritta : Scritte) setActive(scritta, false);
    if (id < 0 || id >= static_cast<int>(Scritte.size())) {
        // Every prompt stays hidden rather than a wrong one showing.
        device().log().warning("SetScritta: no prompt " + std::to_string(id));
        return;
    }
    // The range check has to come first: a negative id would turn into a huge index in this cast.
    setActive(Scritte[static_cast<std::size_t>(id)], true);
}

void TableHud::ScrittaSelezionaSwitch(bool visible) { setActive(ScrittaSeleziona, visible); }

void TableHud::AggiornaNumeroCarteRimanenti() {
    if (!CarteInGioco || !CarteRimanenti) return;
    // The deck is what is not accounted for elsewhere: with 10 cards in hands, on the table and in
    // piles, the text reads 30.
    CarteRimanenti->text = std::to_string(kCarteNelMazzo - CarteInGioco());
}

void TableHud::SetNomeAvversario(const std::string& nome) {
    if (NomeAvversario) NomeAvversario->text = nome;
}

void TableHud::SetNomeMio(const std::string& nome) {
    if (NomeMio) NomeMio->text = nome;
}

void TableHud::NascondiScritte() {
    for (const auto& scritta : Scritte) setActive(scritta, false);
    setActive(ScrittaSeleziona, false);
}

void TableHud::DisableConnectingPanel() { setActive(ConnectingPanel, false); }

void TableHud::voidChiamatoUscita() {
    // Reads the panel's own flag, not whether its parents are shown, so each call flips exactly
    // what setActive wrote.
    if (ExitPanel) ExitPanel->setActive(!ExitPanel->activeSelf());
}

}  // namespace scopa
