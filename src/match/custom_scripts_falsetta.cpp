// The falsetta: choosing a claim, the decision on a pending falsetta, and the
// resolution every device runs from the move and the decision alone.
#include <algorithm>
#include <span>
#include <exception>

#include "engine/device.h"
#include "match/comandi_falsetta.h"
#include "match/custom_scripts.h"
#include "match/falsetta_claim.h"
#include "net/call_session.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"
#include "rules/move_log.h"
#include "table/card_properties.h"
#include "table/card_size.h"
#include "table/ui_manager.h"

namespace scopa {
namespace {

// A challenged falsetta holds the table this long at most; its resolution
// releases it sooner.
constexpr float kAttesaCarteScoperte = 14.0f;
constexpr double kAttesaDopoScoperta = 2.0;
constexpr double kAttesaPrimaDelRitorno = 0.1;
constexpr float kRitardoRitornoSulTavolo = 1.0f;
constexpr float kRitardoPuntoScopa = 0.1f;
// From a card's centre to just past its top edge, as far again as half a
// point's badge.
constexpr engine::Vector3 kFuoriDallaCarta{0.0f, 0.0f, kAltezzaCarta / 2.0f + 0.9f};

// The cards of a falsetta, the played one first: the claim is true when the
// claimed cards add up to the played one's value.
bool ClaimVero(const std::vector<CardId>& coinvolte) {
    return sommaValori(std::span(coinvolte).subspan(1)) == RitornaValoreCarta(coinvolte.front());
}

}  // namespace

void CustomScripts::SetBluffButtonState(bool armato, bool visibile) {
    if (ComandiFalsetta* comandi = ComandiFalsetta::Instance(device())) comandi->SetBluffButtonState(armato, visibile);
}

bool CustomScripts::SwitchArmato() const {
    const ComandiFalsetta* comandi = ComandiFalsetta::Instance(device());
    return comandi && comandi->falsettaNextCall;
}

void CustomScripts::EvidenziaTuttePerFalsetta(CardId car) {
    StatoFalsetta = FaseFalsetta::SceltaClaim;
    statoGioco = StatoGioco::SceltaCarteTavolo;
    CombinazioneSelezioneInCorso.clear();
    SetScritta(1);
    CartaSelezionataPerSelezione = car;
    carta(car).SetAnimationSelect(AnimazioneSelezione::Scelta);
    for (const CardId c : tavolo().CarteTavolo) carta(c).SetAnimationSelect(AnimazioneSelezione::Candidata);
}

void CustomScripts::SceltaClaim() {
    // The claim is never compared with the played card here: any set worth
    // 10 or less may be claimed, and the opponent judges it.
    if (UIManager* ui = UIManager::Instance(device())) ui->SetConfirmBLUFFVISIBLE(true);
    if (sommaValori(CombinazioneSelezioneInCorso) > kMassimoClaim) {
        VisualizeMessage("combinazioneErrata");
        DisabilitaSelectAnimazione();
    }
}

void CustomScripts::GiocaFalsetta() { GiocaXCombinazione(true); }

void CustomScripts::SendCardsSeen(bool nonVedo, bool deciderIsMaster) {
    if (!decisioneAttesa_ || decisioneInviata_) {
        device().log().info("SendCardsSeen: no falsetta waits for this device's answer");
        return;
    }
    decisioneInviata_ = true;
    if (UIManager* ui = UIManager::Instance(device())) ui->SetButtonConfirmCardsVisible(false);
    sessione().send("RiceviOk", net::RpcTarget::All, nonVedo, deciderIsMaster);
}

void CustomScripts::RiceviOk(bool nonVedo, bool deciderIsMaster) {
    if (!decisioneAttesa_) {
        device().log().warning("RiceviOk ignored: no falsetta waits for a decision");
        return;
    }
    if (deciderIsMaster == layerIsMaster_) {
        device().log().warning("RiceviOk ignored: it names the player who laid the falsetta as its decider");
        return;
    }
    decisioneAttesa_ = false;
    Risoluzione risoluzione;
    risoluzione.numero = ++risoluzioniAvviate_;
    risoluzione.fiducia = nonVedo;
    risoluzione.deciderIsMaster = deciderIsMaster;
    risoluzione.coinvolte = {CartABluff};
    risoluzione.coinvolte.insert(risoluzione.coinvolte.end(), CartEBluff.begin(), CartEBluff.end());
    // The decision is recorded under the turn of the falsetta itself: the
    // resolution may run a frame after the next turn message has arrived on
    // one device and before it on the other.
    risoluzione.turno = turnoFalsetta_;
    risoluzione_ = std::move(risoluzione);
    StartCoroutine(DelayRiceviOk(risoluzione_->numero));
}

bool CustomScripts::RisoluzioneInCorso(int numero) const { return risoluzione_ && risoluzione_->numero == numero; }

engine::Coroutine CustomScripts::DelayRiceviOk(int numero) {
    // The card is turned over once it has reached its show place.
    co_await engine::WaitUntil{[this, numero] { return scopaControllata_ || !RisoluzioneInCorso(numero); }};
    if (!RisoluzioneInCorso(numero)) co_return;
    ApplicaEsito();
    if (!RisoluzioneInCorso(numero) || risoluzione_->fiducia) {
        if (RisoluzioneInCorso(numero)) ChiudiRisoluzione();
        co_return;
    }
    co_await engine::WaitSeconds{kAttesaDopoScoperta};
    if (!RisoluzioneInCorso(numero)) co_return;
    if (!ClaimVero(risoluzione_->coinvolte)) {
        CardProperties::StopAllCorutineCards(device());
        co_await engine::WaitSeconds{kAttesaPrimaDelRitorno};
        if (!RisoluzioneInCorso(numero)) co_return;
        try {
            RiportaSulTavolo(risoluzione_->coinvolte);
        } catch (const std::exception& e) {
            Abbandona("errore DelayRiceviOk", e.what());
        }
        risoluzione_->carteTornate = true;
    }
    ChiudiRisoluzione();
}

void CustomScripts::ApplicaEsito() {
    Risoluzione& r = *risoluzione_;
    r.esitoApplicato = true;
    CalledBluff = FalsettaPendente::Nessuna;
    const CardId giocata = r.coinvolte.front();
    const bool claimVero = ClaimVero(r.coinvolte);
    try {
        CardsManager& stato = tavolo();
        const bool chiCalaELocale = IsMasterClient() != r.deciderIsMaster;
        // A falsetta's scopa point shows just below the played card, clear of
        // the card and of the falsetta points above it.
        const engine::Vector3 daGiocata = carta(giocata).transform().position() - kFuoriDallaCarta;
        const MoveContext contesto{IsMasterClient(), r.turno};

        FalsettaHistory& storia = falsettaHistory[chiCalaELocale ? 0 : 1];
        if (r.fiducia) {
            ++storia.trusted;
            (chiCalaELocale ? stato.CoveredCardsMaster : stato.CoveredCardsOpponent).push_back(giocata);
            if (stato.ScopaPrenota != 0) PartiAnimPunto(kRitardoPuntoScopa, daGiocata, chiCalaELocale, 1, true);
            AggiungiMossa(device(), idMossa::ConfermaNegativa, r.deciderIsMaster, true, r.coinvolte, contesto);
            if (chiCalaELocale) MostraRisultato(RispostaBluff::Fidato);
            return;
        }

        ++(claimVero ? storia.upheld : storia.caught);
        if (UIManager* ui = UIManager::Instance(device())) ui->SetWaitCardsOnTable(kAttesaCarteScoperte);
        carta(giocata).ForceDirOrientation(FacciaSopraTavolo());
        if (claimVero && stato.ScopaPrenota != 0) PartiAnimPunto(kRitardoPuntoScopa, daGiocata, chiCalaELocale, 1, true);
        AggiungiMossa(device(), claimVero ? idMossa::ConfermaPositiva : idMossa::ConfermaNegativa, r.deciderIsMaster,
                      true, r.coinvolte, contesto);
        if (chiCalaELocale) {
            MostraRisultato(claimVero ? RispostaBluff::ConfermataPerChiCala : RispostaBluff::ScopertaPerChiCala);
        } else {
            MostraRisultato(claimVero ? RispostaBluff::ConfermataPerChiDecide : RispostaBluff::ScopertaPerChiDecide);
        }
        // Whoever was right wins a point per card involved.
        CreaSegnaPuntiBuff(r.coinvolte, chiCalaELocale == claimVero);
    } catch (const std::exception& e) {
        Abbandona("errore DelayRiceviOk", e.what());
        risoluzione_.reset();
    }
}

void CustomScripts::CompletaRisoluzione() {
    if (!risoluzione_) return;
    device().log().info("a move arrived before the falsetta's resolution had finished: it finishes first");
    if (!risoluzione_->esitoApplicato) ApplicaEsito();
    if (!risoluzione_) return;
    if (!risoluzione_->fiducia && !ClaimVero(risoluzione_->coinvolte) && !risoluzione_->carteTornate) {
        CardProperties::StopAllCorutineCards(device());
        RiportaSulTavolo(risoluzione_->coinvolte);
        risoluzione_->carteTornate = true;
    }
    ChiudiRisoluzione();
}

void CustomScripts::RiportaSulTavolo(const std::vector<CardId>& coinvolte) {
    CardsManager& stato = tavolo();
    int posto = 0;
    for (std::size_t i = 0; i < coinvolte.size(); ++i) {
        const CardId c = coinvolte[i];
        // Only a card that really went to a pile comes back, so that no card
        // is ever on the table twice.
        const bool inPila = (std::erase(stato.VinteCarteMaster, c) + std::erase(stato.VinteCarteOpponent, c)) > 0;
        if (!inPila) continue;
        stato.CarteTavolo.push_back(c);
        AssegnaCartaToTablePosition(c, posto++, kRitardoRitornoSulTavolo);
        // The played card shows askew like any table card, the claimed ones
        // straight.
        if (i == 0) carta(c).ForceDirOrientation(FacciaSopraTavolo());
    }
}

void CustomScripts::CreaSegnaPuntiBuff(const std::vector<CardId>& carte, bool alGiocatoreLocale) {
    constexpr float kIntervalloPunti = 0.1f;
    // Each point shows just above its card's top edge, not on the card:
    // the turned card is what the player wants to see.
    for (std::size_t k = 0; k < carte.size(); ++k) {
        PartiAnimPunto(kIntervalloPunti * static_cast<float>(k),
                       carta(carte[k]).transform().position() + kFuoriDallaCarta, alGiocatoreLocale, 1, false);
    }
}

void CustomScripts::MostraRisultato(RispostaBluff risposta) {
    if (ComandiFalsetta* comandi = ComandiFalsetta::Instance(device())) comandi->SetTextResultBluff(risposta);
}

void CustomScripts::ChiudiRisoluzione() {
    if (UIManager* ui = UIManager::Instance(device())) ui->StopWaitCardsOnTable();
    RipristinaAttese();
    if (CardsManager* stato = CardsManager::Instance(device())) stato->ScopaPrenota = 0;
    risoluzione_.reset();
}

}  // namespace scopa
