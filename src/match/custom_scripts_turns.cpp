// After a move: the end-of-move wait, the next turn, and the end of the game.
#include <exception>

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "match/match_ports.h"
#include "net/call_session.h"
#include "rules/cards_manager.h"
#include "rules/move_log.h"
#include "table/card_properties.h"
#include "table/next_turn_wait.h"
#include "table/position_manager.h"
#include "table/table_hud.h"
#include "table/ui_manager.h"

namespace scopa {
namespace {

// The last play: no deal is left once the deck is down to this.
constexpr std::size_t kMazzoFinito = 5;
// The automatic trust of a falsetta fires when this much of the wait is left.
constexpr float kAttesaFiduciaAutomatica = 4.0f;
// A turn begins at the latest this long after its message, even if some card
// is still on the move: a first deal settles in about 5 s.
constexpr double kAttesaMassimaCarteFerme = 8.0;

}  // namespace

bool CustomScripts::UltimaGiocata() const {
    const CardsManager& stato = tavolo();
    const std::size_t carteViste = stato.VinteCarteMaster.size() + stato.VinteCarteOpponent.size() +
                                   stato.CarteTavolo.size();
    return stato.CarteMaster.empty() && stato.CarteOpponent.empty() &&
           stato.CarteMazzoRimanenti.size() <= kMazzoFinito && carteViste == kCarteNelMazzo;
}

engine::Coroutine CustomScripts::DelayDaiCarte(bool presedatavolo, bool ultima) {
    try {
        co_await engine::WaitSeconds{1.0};
        CardProperties::NessunaCartaInMovimento(device());
        co_await engine::WaitSeconds{presedatavolo ? SecondiControlloRiordineCarteConCartePrese
                                                   : SecondiControlloRiordineCarteSenzaCartePrese};
        co_await engine::WaitUntil{[this] { return CardProperties::NessunaCartaInMovimento(device()); }};
        ControllaRiordineCarte();
        if (!ultima) {
            StartCoroutine(DelayAzioniNextTurn(presedatavolo));
            co_return;
        }
        // Until the falsetta of the last play is answered and resolved (a
        // caught one brings its cards back to the table, and the sweep must
        // find them there), and every point won has reached its counter,
        // which the results read.
        co_await engine::WaitWhile{[this] {
            const CardsManager* stato = CardsManager::Instance(device());
            return CalledBluff != FalsettaPendente::Nessuna || risoluzione_.has_value() ||
                   (stato && stato->PuntiInArrivo > 0);
        }};
        co_await engine::WaitSeconds{1.0};
        StartCoroutine(ControlloAzioniEndGame());
    } catch (const std::exception& e) {
        Abbandona("errore DelayDaiCarte", e.what());
    }
}

engine::Coroutine CustomScripts::DelayAzioniNextTurn(bool presedatavolo) {
    // Shared with the table hold, which may lengthen or end it meanwhile:
    // it is read anew on every frame.
    float& attesa = device().statics<NextTurnWait>().sNextTurn;
    attesa = presedatavolo ? SecondiPrimaDiNextTurnConCartePrese : SecondiPrimaDiNextTurnSenzaCartePrese;
    co_await engine::WaitCountdown{attesa, kAttesaFiduciaAutomatica};
    FiduciaAutomatica();
    co_await engine::WaitCountdown{attesa};
    CardProperties::NessunaCartaInMovimento(device());
    co_await engine::WaitSeconds{0.1};
    if (TurnClockPort* clock = turnClock()) clock->ConfirmRitornoControllo();
    if (!IsMasterClient()) co_return;
    try {
        const CardsManager& stato = tavolo();
        if (stato.CarteMaster.empty() && stato.CarteOpponent.empty()) DaiAltreCarte();
        MasterChangeTurn();
    } catch (const std::exception& e) {
        Abbandona("errore DelayAzioniNextTurn", e.what());
    }
}

void CustomScripts::FiduciaAutomatica() {
    if (CalledBluff != FalsettaPendente::DaDecidere) return;
    SendCardsSeen(true, IsMasterClient());
    CalledBluff = FalsettaPendente::Nessuna;
}

void CustomScripts::MasterChangeTurn() {
    // The other player has just moved when the master waits: the master
    // plays next. The turn therefore alternates move by move.
    sessione().send("ChangeTurn", net::RpcTarget::All, statoGioco == StatoGioco::TurnoAvversario);
}

void CustomScripts::ChangeTurn(bool ismasterTurn) {
    // The master gives the next turn once its own wait is over, which is
    // also the end of the answer time: a decider whose frames lagged so far
    // behind that it has not answered yet trusts now, so that its answer
    // reaches every device ahead of its next move. The master gives the
    // turn once it has resolved the last falsetta; a device still resolving
    // it has fallen behind, and catches up before the turn begins.
    try {
        FiduciaAutomatica();
        CompletaRisoluzione();
    } catch (const std::exception& e) {
        Abbandona("errore ChangeTurn", std::string("the last falsetta's resolution: ") + e.what());
        return;
    }
    ++statics(device()).TurnoNumero;
    turnoDelMaster_ = ismasterTurn;
    mossaDelTurnoRelayata_ = false;
    const bool mio = ismasterTurn == IsMasterClient();
    // Who plays is settled now, for the relay and for the next turn
    // message; what shows it waits for the table to be still.
    statoGioco = mio ? StatoGioco::SceltaCarta : StatoGioco::TurnoAvversario;
    // Also online, where it only spends the bot's extra time.
    if (!mio) StartCoroutine(DelayIA());
    AnnullaInizioTurno();
    if (CarteFerme()) {
        MostraInizioTurno(mio);
        return;
    }
    // A deal is still flying in, or this device is behind with the last
    // move: the prompt and the clock start once every card has settled, so
    // that a turn's 30 seconds are all the player's. The cap keeps a card
    // that never arrives from stalling the game.
    inizioTurnoInAttesa_ = true;
    // The last turn is over: its clock stops until this one begins.
    if (TurnClockPort* clock = turnClock()) clock->StopCronometro();
    attesaCarteFerme_ = StartCoroutine(IniziaTurnoACarteFerme(mio));
    attesaMassimaInizioTurno_ = StartCoroutine(IniziaTurnoComunque(mio));
}

bool CustomScripts::CarteFerme() const {
    return !inAnimationDaiCarte && CardProperties::TutteLeCarteFerme(device());
}

bool CustomScripts::ToccoInAttesa() const { return inAnimationDaiCarte || inizioTurnoInAttesa_; }

engine::Coroutine CustomScripts::IniziaTurnoACarteFerme(bool mio) {
    co_await engine::WaitUntil{[this] { return CarteFerme(); }};
    attesaCarteFerme_ = {};
    MostraInizioTurno(mio);
}

engine::Coroutine CustomScripts::IniziaTurnoComunque(bool mio) {
    co_await engine::WaitSeconds{kAttesaMassimaCarteFerme};
    attesaMassimaInizioTurno_ = {};
    device().log().warning("the cards had not settled " + std::to_string(kAttesaMassimaCarteFerme) +
                           " s after the turn message: the turn begins anyway");
    MostraInizioTurno(mio);
}

void CustomScripts::MostraInizioTurno(bool mio) {
    AnnullaInizioTurno();
    turnoMostratoAlle_ = time().time;
    TurnClockPort* clock = turnClock();
    if (mio) {
        SetScritta(0);
        SetBluffButtonState(false, true);
    } else {
        SetScritta(2);
    }
    if (clock) clock->StartCronometro(mio);
}

void CustomScripts::AnnullaInizioTurno() {
    inizioTurnoInAttesa_ = false;
    // Whichever of the two waits ends first begins the turn; the other goes.
    for (engine::CoroutineHandle* attesa : {&attesaCarteFerme_, &attesaMassimaInizioTurno_}) {
        if (*attesa) StopCoroutine(*attesa);
        *attesa = {};
    }
}

engine::Coroutine CustomScripts::ControlloAzioniEndGame() {
    try {
        CardsManager& stato = tavolo();
        if (!stato.gameEnded && UltimaGiocata()) {
            if (stato.LastPresa == CardsManager::kPresaOpponent) {
                AssignEndGameCardsToMaster();
            } else {
                AssignEndGameCardsToOpponent();
            }
            StartCoroutine(MiniDelayEndGame());
        }
    } catch (const std::exception& e) {
        Abbandona("errore ControlloAzioniEndGame", e.what());
    }
    co_await engine::WaitSeconds{0.0};
}

engine::Coroutine CustomScripts::MiniDelayEndGame() {
    co_await engine::WaitSeconds{1.2};
    StartCoroutine(MiniDelayEndGame2());
}

engine::Coroutine CustomScripts::MiniDelayEndGame2() {
    co_await engine::WaitSeconds{0.0};
    if (CardsManager* stato = CardsManager::Instance(device())) stato->EndGame();
    FermaTavolo();
}

void CustomScripts::FermaTavolo() {
    // Behind the results nothing of the game may go on: no prompt still
    // saying a move is under way, no clock, no falsetta control.
    AnnullaInizioTurno();
    if (TableHud* hud = TableHud::Instance(device())) hud->NascondiScritte();
    if (TurnClockPort* clock = turnClock()) clock->StopCronometro();
    SetBluffButtonState(false, false);
    if (UIManager* ui = UIManager::Instance(device())) {
        ui->SetConfirmBLUFFVISIBLE(false);
        ui->SetButtonConfirmCardsVisible(false);
    }
}

void CustomScripts::AssignEndGameCardsToOpponent() { SpazzaTavolo(true); }

void CustomScripts::AssignEndGameCardsToMaster() { SpazzaTavolo(false); }

void CustomScripts::SpazzaTavolo(bool versoPilaLocale) {
    CardsManager& stato = tavolo();
    const PositionManager& anchors = posizioni();
    const engine::Vector3 pila = versoPilaLocale ? ancora(anchors.PosVinteMaster, "PosVinteMaster")
                                                 : ancora(anchors.PosVintOpponent, "PosVintOpponent");
    std::vector<CardId>& mucchio = versoPilaLocale ? stato.VinteCarteMaster : stato.VinteCarteOpponent;
    std::vector<CardId> spazzate;
    while (!stato.CarteTavolo.empty()) {
        const CardId c = stato.CarteTavolo.front();
        // Off the table before its move begins: the move refreshes the
        // remaining-cards counter, which must not see the card twice.
        stato.CarteTavolo.erase(stato.CarteTavolo.begin());
        spazzate.push_back(c);
        mucchio.push_back(c);
        CardProperties& oggetto = carta(c);
        oggetto.SetDesination(pila, 0.0f, false, SuonoCarta::Tavolo);
        oggetto.SetOrientation(FacciaSottoWin, 0.0f);
    }
    // The record is the local player's exactly when the cards came here.
    AggiungiMossa(device(), idMossa::LastMove, versoPilaLocale == IsMasterClient(), false, std::move(spazzate),
                  MoveContext{IsMasterClient(), statics(device()).TurnoNumero});
}

}  // namespace scopa
