// One move: the taps that choose it, sending it, and carrying it out on
// every device with its scopa check.
#include <algorithm>
#include <exception>

#include "engine/device.h"
#include "match/comandi_falsetta.h"
#include "match/custom_scripts.h"
#include "match/match_hooks.h"
#include "match/match_ports.h"
#include "net/call_session.h"
#include "rules/match_setup.h"
#include "rules/capture_choice.h"
#include "rules/cards_manager.h"
#include "rules/move_log.h"
#include "table/card_properties.h"
#include "table/position_manager.h"
#include "table/ui_manager.h"

namespace scopa {
namespace {

// A tap enters at SelezionataCarta, which reads statoGioco to tell a hand card being picked from a
// table card being added to a capture. An ordinary choice ends in GiocaCombinazione, which changes
// no card list and only sends MasterCalledMove; the master relays it as RiceviMossa. There each
// device, the mover's included, updates its own hands, table and piles, logs the move and starts
// ControllaSeAltreCarte, which waits for the cards to stop, handles a scopa and leads on to
// DelayDaiCarte.
bool contiene(const std::vector<CardId>& carte, CardId carta) { return std::ranges::find(carte, carta) != carte.end(); }

// A tap that hit no card arrives as -1.
bool nessunaCarta(int car) { return car < kPrimaCarta; }

engine::Coroutine PuntoSenzaIndicatori(CardsManager& stato, double attesa, bool alGiocatoreLocale, int punti,
                                       bool scopa) {
    co_await engine::WaitSeconds{attesa};
    stato.AccreditaPunti(punti, alGiocatoreLocale, scopa);
}

}  // namespace

void CustomScripts::SelezionataCarta(int car) {
    // While a deal is being laid out or the turn has not yet been shown, a tap is answered but
    // changes nothing, even though statoGioco may already say SceltaCarta.
    if (ToccoInAttesa()) {
        VisualizeMessage("wait Animatgion");
        SegnalaToccoInAttesa(car);
        return;
    }
    const CardsManager& stato = tavolo();
    switch (statoGioco) {
        case StatoGioco::SceltaCarta:
            if (nessunaCarta(car)) {
                VisualizeMessage("selezionato nulla");
                DisabilitaSelectAnimazione();
            } else if (!contiene(stato.CarteMaster, car)) {
                VisualizeMessage("La carta non è tua!");
            } else {
                VisualizeMessage("CARTA SELEZIONATA");
                if (TurnClockPort* clock = turnClock()) clock->ResetMosseAuto();
                ComandiFalsetta* comandi = ComandiFalsetta::Instance(device());
                // In the falsetta mode the card goes to ComandiFalsetta first. If that object is
                // absent, the card is played like one in an ordinary match.
                if (setup().IsScopaFalsetta && comandi) {
                    comandi->SetCartaAskIfFalsetta(car);
                } else {
                    CartaAttualmenteSelezionata(car, false);
                }
            }
            return;
        case StatoGioco::SceltaCarteTavolo:
            if (nessunaCarta(car)) {
                VisualizeMessage("selezionato nulla");
                DisabilitaSelectAnimazione();
            } else if (contiene(stato.CarteTavolo, car)) {
                CartaSelezionataDaSelezione(car);
            } else {
                VisualizeMessage("Non è una carta del tavolo!");
            }
            return;
        case StatoGioco::TurnoAvversario: VisualizeMessage("Turno dell'avversario"); return;
        case StatoGioco::MossaInviata:
            VisualizeMessage("Turno tuo in attesa di animazione");
            SegnalaToccoInAttesa(car);
            return;
    }
}

void CustomScripts::SegnalaToccoInAttesa(int car) {
    // A card tapped too early answers on screen, so that the tap is seen to
    // have been heard; a tap on the bare table needs no answer.
    if (nessunaCarta(car)) return;
    if (const auto& segnala = device().statics<MatchHooks>().ToccoInAttesa) segnala(car);
}

std::vector<Combination> CustomScripts::CercaPossibiliCombinazioni(CardId car) const {
    // The scopa:: prefix reaches the free function; without it the name would find this member,
    // which takes one argument.
    return scopa::CercaPossibiliCombinazioni(tavolo().CarteTavolo, car);
}

void CustomScripts::CartaAttualmenteSelezionata(CardId car, bool /*TurnoForzato*/) {
    // At the claim stage an empty table offers nothing to claim, so the card falls through to the
    // ordinary search below.
    if (StatoFalsetta == FaseFalsetta::SceltaClaim && !tavolo().CarteTavolo.empty()) {
        EvidenziaTuttePerFalsetta(car);
        return;
    }
    const std::vector<Combination> combinazioni = CercaPossibiliCombinazioni(car);
    // No combination lays the card on the table, a single one is taken without asking, and only
    // two or more open the selection.
    if (combinazioni.empty()) {
        GiocaCombinazione(car, std::nullopt, false);
    } else if (combinazioni.size() == 1) {
        GiocaUnicaCombinazionePossibile(car, combinazioni.front());
    } else {
        PannelloSelezione(car, combinazioni);
    }
}

void CustomScripts::GiocaUnicaCombinazionePossibile(CardId car, const Combination& combinazioneSelezionata) {
    // A Combination holds card values, while a move carries card ids, so the values are first
    // matched to cards on the table.
    GiocaCombinazione(car, tableCardsForCombination(tavolo().CarteTavolo, combinazioneSelezionata), false);
}

void CustomScripts::PannelloSelezione(CardId car, const std::vector<Combination>& combinazioni) {
    statoGioco = StatoGioco::SceltaCarteTavolo;
    SetScritta(1);
    CartaSelezionataPerSelezione = car;
    // DisabilitaSelectAnimazione leaves this list as it is, so cards from an abandoned selection
    // would count towards the new sum if it were not emptied here.
    CombinazioneSelezioneInCorso.clear();
    // The hand card being played shows as chosen while its capture is picked.
    carta(car).SetAnimationSelect(AnimazioneSelezione::Scelta);
    for (const CardId c : tavolo().CarteTavolo) {
        const int valore = RitornaValoreCarta(c);
        // A table card is marked when its value occurs in at least one combination. With {2,5} and
        // {3,4} on offer for a 7, each 2, 3, 4 and 5 is marked and a 6 is not; two cards of value
        // 3 are both marked.
        const bool offerta = std::ranges::any_of(
            combinazioni, [valore](const Combination& comb) { return std::ranges::find(comb, valore) != comb.end(); });
        if (offerta) carta(c).SetAnimationSelect(AnimazioneSelezione::Candidata);
    }
}

void CustomScripts::CartaSelezionataDaSelezione(int car) {
    if (nessunaCarta(car)) {
        DisabilitaSelectAnimazione();
        return;
    }
    if (car == CartaSelezionataPerSelezione) {
        VisualizeMessage("la carta è quella selezionata");
        return;
    }
    // Without this check a second tap on the same card would add its value again: a 3 tapped twice
    // would count as 6.
    if (contiene(CombinazioneSelezioneInCorso, car)) {
        VisualizeMessage("carta gia selezionata");
        return;
    }
    CombinazioneSelezioneInCorso.push_back(car);
    carta(car).SetAnimationSelect(AnimazioneSelezione::Scelta);
    // A claim leaves before the sum is looked at, so claimed cards need not add up to the played
    // card here.
    if (StatoFalsetta == FaseFalsetta::SceltaClaim && setup().IsScopaFalsetta) {
        SceltaClaim();
        return;
    }
    const int somma = sommaValori(CombinazioneSelezioneInCorso);
    // The chosen set is not compared with the offered ones: whatever adds up
    // is a capture.
    const int obiettivo = RitornaValoreCarta(CartaSelezionataPerSelezione);
    // For a played 7, tapping 3 leaves the sum short and the selection open; adding 4 makes 7 and
    // plays at once, while adding 5 makes 8 and drops the whole selection.
    if (somma == obiettivo) {
        GiocaXCombinazione(false);
    } else if (somma > obiettivo) {
        VisualizeMessage("combinazioneErrata");
        DisabilitaSelectAnimazione();
    }
}

// Returns the player to the free choice of a hand card: state, prompt, falsetta phase and
// highlights. Since it sets statoGioco to SceltaCarta, a caller that is sending a move must set
// MossaInviata after this call. CartaSelezionataPerSelezione and CombinazioneSelezioneInCorso keep
// their contents.
void CustomScripts::DisabilitaSelectAnimazione() {
    statoGioco = StatoGioco::SceltaCarta;
    SetScritta(0);
    SetBluffButtonState(false, true);
    StatoFalsetta = FaseFalsetta::Normale;
    if (UIManager* ui = UIManager::Instance(device())) ui->SetConfirmBLUFFVISIBLE(false);
    for (const CardId c : tavolo().CarteTavolo) carta(c).SetAnimationSelect(AnimazioneSelezione::Nessuna);
    // The id may hold no card yet, and carta() is asked only for a valid one.
    if (isCardId(CartaSelezionataPerSelezione)) {
        CardProperties& giocata = carta(CartaSelezionataPerSelezione);
        if (giocata.AttivaAnimazioneSelezione != AnimazioneSelezione::Nessuna) {
            giocata.SetAnimationSelect(AnimazioneSelezione::Nessuna);
        }
    }
}

void CustomScripts::GiocaXCombinazione(bool falsetta) {
    std::vector<CardId> scelte = CombinazioneSelezioneInCorso;
    // The reset must come before the move, since GiocaCombinazione sets the sent state and its
    // prompt, which the reset would overwrite. The played card's id survives the reset and is
    // still read below.
    DisabilitaSelectAnimazione();
    GiocaCombinazione(CartaSelezionataPerSelezione, std::move(scelte), falsetta);
}

// nullopt means the card is laid on the table, a list means it captures those cards. The local
// lists stay unchanged until the move comes back through RiceviMossa.
void CustomScripts::GiocaCombinazione(CardId car, std::optional<std::vector<CardId>> combinazioneSelezionata,
                                      bool falsetta) {
    // Set before sending, so that a further tap falls into the MossaInviata case and cannot send a
    // second move.
    statoGioco = StatoGioco::MossaInviata;
    TurnClockPort* clock = turnClock();
    if (clock) clock->StopCronometro();
    SetScritta(3);
    SetBluffButtonState(SwitchArmato(), false);
    if (combinazioneSelezionata && clock) clock->StartConteggioControllo();
    // The sender is the mover here, so its own role serves as the flag that says whose move it is.
    sessione().send("MasterCalledMove", net::RpcTarget::MasterClient, car,
                    net::IntArray(std::move(combinazioneSelezionata)), IsMasterClient(), falsetta);
}

void CustomScripts::MasterCalledMove(CardId car, const std::optional<std::vector<CardId>>& combinazioneSelezionata,
                                     bool ismastermove, bool falsetta) {
    // The relay belongs to the master alone, so that one device decides which move goes out to
    // all.
    if (!IsMasterClient()) return;
    // ChangeTurn clears this again when the next turn begins.
    mossaDelTurnoRelayata_ = true;
    // The argument order changes here: the captured cards now come before the played one.
    sessione().send("RiceviMossa", net::RpcTarget::All, net::IntArray(combinazioneSelezionata), car, ismastermove,
                    falsetta);
}

void CustomScripts::RiceviMossa(const std::optional<std::vector<CardId>>& CartePreseDalTavolo, CardId CartaGiocata,
                                bool IsMasterMakingMove, bool Falsetta) {
    // The last falsetta's resolution, if this device is still running it,
    // first: the move was made on the table that resolution left.
    try {
        CompletaRisoluzione();
    } catch (const std::exception& e) {
        Abbandona("errore RiceviMossa", std::string("the last falsetta's resolution: ") + e.what());
        return;
    }
    // A turn still waiting to show is over already.
    AnnullaInizioTurno();
    CalledBluff = FalsettaPendente::Nessuna;
    StatoFalsetta = FaseFalsetta::Normale;
    // True when the mover's role equals this device's: on the guest, a guest move gives false ==
    // false, so it is local; a master move gives true == false, so it is the opponent's.
    const bool mossaLocale = IsMasterMakingMove == IsMasterClient();
    if (Falsetta) {
        // The mover waits for an answer, while the other device has to give one.
        CalledBluff = mossaLocale ? FalsettaPendente::AttesaRisposta : FalsettaPendente::DaDecidere;
        StatoFalsetta = FaseFalsetta::InRisoluzione;
    }
    if (setup().IsScopaFalsetta) {
        CartABluff = CartaGiocata;
        CartEBluff = CartePreseDalTavolo.value_or(std::vector<CardId>{});
        turnoFalsetta_ = statics(device()).TurnoNumero;
        UpdateTimers();
    }
    // Only a falsetta carried out here waits for its decision.
    decisioneAttesa_ = Falsetta && setup().IsScopaFalsetta && CartePreseDalTavolo.has_value();
    layerIsMaster_ = IsMasterMakingMove;
    decisioneInviata_ = false;
    // Stays false until ControllaSeAltreCarte has finished its check; meanwhile StatoAssestato
    // does not let the match be compared after a resume.
    scopaControllata_ = false;
    try {
        initSeMancano();
        CardsManager& stato = tavolo();
        if (!CartePreseDalTavolo) {
            AssegnaCartaToTable(CartaGiocata);
            stato.CarteTavolo.push_back(CartaGiocata);
            stato.RemoveFromHands(CartaGiocata);
        } else {
            // In LastPresa and in the hand and pile names, Master stands for this device's player,
            // not for the session's master. The end-of-game sweep reads LastPresa to choose the
            // pile for the cards left over.
            stato.LastPresa = mossaLocale ? CardsManager::kPresaMaster : CardsManager::kPresaOpponent;
            GesisciRichiestaPannello(IsMasterMakingMove, Falsetta);
            EseguiPresa(*CartePreseDalTavolo, CartaGiocata, mossaLocale, Falsetta);
        }
        RegistraMossa(CartePreseDalTavolo, CartaGiocata, IsMasterMakingMove, Falsetta);
        DopoLaMossa dopo;
        dopo.presa = CartePreseDalTavolo.has_value();
        // Read only after the lists have changed, because UltimaGiocata needs both hands empty and
        // the table and piles already updated.
        dopo.ultima = UltimaGiocata();
        // Clearing the table counts as a scopa except on the last play. A laid card never
        // qualifies, as it lies on the table itself.
        dopo.spazzata = stato.CarteTavolo.empty() && !dopo.ultima;
        dopo.falsetta = Falsetta;
        dopo.giocata = CartaGiocata;
        dopo.locale = mossaLocale;
        // A falsetta's scopa is booked at once, for its resolution, which may
        // have to finish early.
        if (dopo.spazzata && Falsetta && setup().IsScopaFalsetta) {
            stato.ScopaPrenota = mossaLocale ? CardsManager::kPresaMaster : CardsManager::kPresaOpponent;
        }
        StartCoroutine(ControllaSeAltreCarte(dopo));
    } catch (const std::exception& e) {
        Abbandona("errore RiceviMossa", "card played " + std::to_string(CartaGiocata) + ": " + e.what());
    }
}

// Sends the played and captured cards first to the show places without delay, then to the winner's
// pile after attesaPila seconds. The lists change at once, without waiting for that movement.
void CustomScripts::EseguiPresa(const std::vector<CardId>& presa, CardId giocata, bool mossaLocale, bool falsetta) {
    CardsManager& stato = tavolo();
    const PositionManager& anchors = posizioni();

    const float attesaPila = statics(device()).SecondiPrimaDiMettereLeCarteInWin;
    const engine::Vector3 pila = mossaLocale ? ancora(anchors.PosVinteMaster, "PosVinteMaster")
                                             : ancora(anchors.PosVintOpponent, "PosVintOpponent");
    // A capture may take more cards than the scene has show places; the
    // extra ones share the last place rather than fail the move.
    auto postoInVista = [&anchors, this](std::size_t posto) {
        // Handled apart because size() - 1 on an empty list would wrap round to a huge index.
        if (anchors.PosEvidenziate.empty()) return ancora(anchors.PosEvidenziate, 0, "PosEvidenziate");
        // With four places the indexes run from 0 to 3: the played card takes 0, and a fourth
        // captured card, index 4, is held at 3.
        return ancora(anchors.PosEvidenziate, std::min(posto, anchors.PosEvidenziate.size() - 1), "PosEvidenziate");
    };
    auto mettiInPila = [&](CardProperties& c) {
        c.SetDesination(pila, attesaPila, false, SuonoCarta::Tavolo);
        c.SetOrientation(FacciaSottoWin, attesaPila);
    };

    CardProperties& giocataObj = carta(giocata);
    giocataObj.SetDesination(postoInVista(0), 0.0f, false, SuonoCarta::Tavolo);
    // Only the played card is covered in a falsetta; the captured cards are shown face up in
    // either case.
    giocataObj.SetOrientation(falsetta && setup().IsScopaFalsetta ? FacciaSotto : FacciaSopraMani, 0.0f);
    std::size_t posto = 1;
    for (const CardId c : presa) {
        // A zero entry stands for no card, and skipping it here uses up no show place.
        if (c == 0) continue;
        CardProperties& presaObj = carta(c);
        presaObj.SetDesination(postoInVista(posto++), 0.0f, false, SuonoCarta::Tavolo);
        presaObj.SetOrientation(FacciaSopraMani, 0.0f);
    }
    mettiInPila(giocataObj);
    for (const CardId c : presa) {
        if (c != 0) mettiInPila(carta(c));
    }

    std::vector<CardId>& mucchio = mossaLocale ? stato.VinteCarteMaster : stato.VinteCarteOpponent;
    stato.RemoveFromHands(giocata);
    // The played card goes in first and the captured ones follow in message order. Istantanea
    // hashes piles in order, so both devices must append alike.
    mucchio.push_back(giocata);
    for (const CardId c : presa) {
        // Only cards that lie on the table change hands, so that a card is
        // never in two lists at once.
        if (std::erase(stato.CarteTavolo, c) > 0) mucchio.push_back(c);
    }
}

void CustomScripts::GesisciRichiestaPannello(bool IsMasterMakingMove, bool falsetta) {
    const bool mossaAvversario = IsMasterMakingMove != IsMasterClient();
    if (UIManager* ui = UIManager::Instance(device())) {
        ui->IniziaPoggiaCarte(mossaAvversario, falsetta && setup().IsScopaFalsetta,
                              statics(device()).SecondiPrimaDiMettereLeCarteInWin);
    }
    // Started only for a falsetta by the local player in a fake match; an opponent's falsetta does
    // not start it.
    if (setup().IsFakeMatch && falsetta && setup().IsScopaFalsetta && !mossaAvversario) StartCoroutine(SetIaVediCarte());
}

void CustomScripts::RegistraMossa(const std::optional<std::vector<CardId>>& presa, CardId giocata,
                                  bool IsMasterMakingMove, bool falsetta) {
    std::vector<CardId> carte{giocata};
    // The type has three outcomes: a laid card stays MettiSulTavolo, an open capture in the
    // falsetta mode becomes MostraCarte, and a falsetta or a capture in any other mode becomes
    // MettiNelMazzo.
    idMossa tipo = idMossa::MettiSulTavolo;
    if (presa) {
        carte.insert(carte.end(), presa->begin(), presa->end());
        // In the falsetta mode a capture shown openly is told apart from a
        // covered one.
        tipo = setup().IsScopaFalsetta && !falsetta ? idMossa::MostraCarte : idMossa::MettiNelMazzo;
    }
    AggiungiMossa(device(), tipo, IsMasterMakingMove, falsetta, std::move(carte),
                  MoveContext{IsMasterClient(), statics(device()).TurnoNumero});
}

engine::Coroutine CustomScripts::ControllaSeAltreCarte(DopoLaMossa mossa) {
    co_await engine::WaitUntil{[this] { return CardProperties::NessunaCartaInMovimento(device()); }};
    // The table state is looked up again because it may have gone during the wait.
    if (mossa.spazzata && CardsManager::Instance(device())) {
        // A falsetta's scopa was booked with the move, until it is answered.
        const bool prenotata = mossa.falsetta && setup().IsScopaFalsetta;
        // Card ids start at 1 and the slots at 0, so card 1 is in slot 0. A booked scopa skips the
        // point here but still shows its banner.
        if (CardProperties* c = cardProperties[static_cast<std::size_t>(mossa.giocata - 1)].get(); c && !prenotata) {
            PartiAnimPunto(0.1f, c->transform().position(), mossa.locale, 1, true);
        }
        if (const auto& banner = device().statics<MatchHooks>().PartiAnimazioneScopa) banner(mossa.locale ? 0 : 1);
    }
    // Set with or without a scopa, and after any point has been started, so the state cannot pass
    // for settled before then.
    scopaControllata_ = true;
    StartCoroutine(DelayDaiCarte(mossa.presa, mossa.ultima));
}

void CustomScripts::PartiAnimPunto(float ritardo, engine::Vector3 da, bool alGiocatoreLocale, int punti, bool scopa) {
    if (const auto& vola = device().statics<MatchHooks>().PartiAnimPunto) {
        vola(ritardo, da, alGiocatoreLocale, punti, scopa);
        return;
    }
    // A table without point indicators still credits the point, when it
    // would have set off. The table state keeps the time: it is where the
    // point is credited, so it is there whenever crediting is possible at all.
    device().log().warning("PartiAnimPunto: no point indicators on the table; the point is credited without flying");
    CardsManager& stato = tavolo();
    // Raised at once rather than on landing, so that the end of the game and a comparison after a
    // resume both wait for the point.
    ++stato.PuntiInArrivo;
    stato.StartCoroutine(PuntoSenzaIndicatori(stato, ritardo + MatchHooks::kSecondiPuntoInMostra, alGiocatoreLocale,
                                              punti, scopa));
}

}  // namespace scopa
