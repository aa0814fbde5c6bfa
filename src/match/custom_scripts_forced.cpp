// The move the turn clock forces for an idle local player: the bot's best
// capture, with no skill roll and never a falsetta.
#include <exception>
#include <stdexcept>

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "match/match_ports.h"
#include "net/call_session.h"
#include "rules/match_setup.h"
#include "rules/cards_manager.h"

namespace scopa {

// When no move has gone out yet, GiocaAlPostoMioIA works out the captures open to the local hand
// and passes them to PlayIAForMePart2, which sends the pick through MasterCalledMove, the same
// message a tapped move uses. IsMakingMasterForIA supplies its mover flag: for the local player it
// is true in a fake match or on the master, and false on a guest.
bool CustomScripts::IsMakingMasterForIA(bool perGiocatoreLocale) const {
    if (setup().IsFakeMatch) return perGiocatoreLocale;
    return perGiocatoreLocale == IsMasterClient();
}

void CustomScripts::GiocaAlPostoMioIA() {
    if (statoGioco == StatoGioco::MossaInviata) return;
    try {
        DisabilitaSelectAnimazione();
        // Set after DisabilitaSelectAnimazione, which puts statoGioco back to SceltaCarta and
        // would otherwise undo this lock.
        statoGioco = StatoGioco::MossaInviata;
        SetScritta(3);
        const CardsManager& stato = tavolo();
        const OpzioniPresa opzioni = OpzioniDiPresa(stato.CarteMaster, stato.CarteTavolo);
        SetBluffButtonState(SwitchArmato(), false);
        PlayIAForMePart2(opzioni);
    } catch (const std::exception& e) {
        Abbandona("errore giocaalpostomioIA", e.what());
    }
}

void CustomScripts::PlayIAForMePart2(const OpzioniPresa& opzioni) {
    try {
        const CardsManager& stato = tavolo();
        const std::optional<std::size_t> migliore = MigliorOpzione(opzioni);
        if (!migliore && stato.CarteMaster.empty()) throw std::runtime_error("the local hand is empty");
        if (TurnClockPort* clock = turnClock()) clock->StartConteggioControllo();
        // Without a capture the first hand card is laid down, with presa left as nullopt; the
        // check above keeps front() off an empty hand.
        const CardId giocata = migliore ? opzioni.carteMano[*migliore] : stato.CarteMaster.front();
        const net::IntArray presa = migliore ? net::IntArray(opzioni.combinazioni[*migliore]) : std::nullopt;
        sessione().send("MasterCalledMove", net::RpcTarget::MasterClient, giocata, presa, IsMakingMasterForIA(true), false);
    } catch (const std::exception& e) {
        Abbandona("errore PlayIAForMePart2", e.what());
    }
}

}  // namespace scopa
