/*
 * Runs the turn clocks of a match table and turns taps into card choices for the match controller.
 * Outside NotInGame, Update adds frame time to the one count, ContaTurno, and draws it on the
 * clock of whoever is to move; when time runs out, the local player's move is played for it or the
 * match is given up. Nothing counts until StartCronometro picks a side, and ChechIfInGame freezes
 * the count. Taps, forced moves and rematch requests reach the controller through
 * AssegnaSegnalatore, which remembers it. Every way out goes through GameManager.
 */
#include "online/manager_pointer.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/idle.h"
#include "engine/physics.h"
#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "online/disconnection_reason.h"
#include "online/game_manager.h"
#include "online/results_panel_state.h"
#include "rules/cards_manager.h"
#include "scoring/results_hooks.h"
#include "table/card_properties.h"

namespace scopa {
namespace {

// The name the local match controller gives its own object.
constexpr const char* kMioComunicatore = "MioComunicatore";

// Tells which caller was looking for the controller; the value is used only in the error log.
enum CodiceRicerca : int { PerRivincita = 1, PerTocco = 2, PerMossaForzata = 3 };

void mostra(const engine::Ref<engine::ui::Image>& immagine, bool visibile) {
    if (immagine) immagine->gameObject().setActive(visibile);
}

}  // namespace

ManagerPointer* ManagerPointer::Instance(engine::Device& device) {
    return device.statics<ManagerPointerStatics>().Instance.get();
}

void ManagerPointer::Awake() { device().statics<ManagerPointerStatics>().Instance = this; }

void ManagerPointer::OnEnable() { device().statics<MatchPorts>().turnClock = this; }

// Clears the port only if it still points here, so a clock that registered in the meantime stays
// in place.
void ManagerPointer::OnDisable() {
    auto& ports = device().statics<MatchPorts>();
    if (ports.turnClock == this) ports.turnClock = nullptr;
}

void ManagerPointer::Update() {
    if (!NotInGame) ActionTurn();
}

bool ManagerPointer::orologioMostrato(int indice) const {
    const auto& immagine = ImmaginiContatoriTempo[static_cast<std::size_t>(indice)];
    return immagine && immagine->gameObject().activeSelf();
}

// Tells the engine how long Update may be left out. It must name every moment at which ActionTurn
// would act, or a forced move or a given-up match would come late.
double ManagerPointer::updateIdleUntil(double frameStep) const {
    if (NotInGame) return engine::kNoWork;
    if (IsMyTurnToCunt == OrologioAttivo::Nessuno) {
        // Update only keeps the clocks hidden, as stopping them left them.
        return orologioMostrato(kIndiceMio) || orologioMostrato(kIndiceAvversario) ? engine::kNextFrame
                                                                                  : engine::kNoWork;
    }
    const int indice = indiceOrologio();
    // A clock just started still has to show itself.
    if (ImmaginiContatoriTempo[static_cast<std::size_t>(indice)] && !orologioMostrato(indice)) return engine::kNextFrame;
    // The peer counts as gone once the clock is a whole grace period past its end.
    const float abbandono = TimeTurno + static_cast<float>(kSecondiDiGrazia);
    const bool mio = indice == kIndiceMio;
    if (!ChechIfInGame()) {
        // Stopped: only the local player's turn already over acts (its move
        // is played for it), and then every frame.
        return mio && ContaTurno >= TimeTurno ? engine::kNextFrame : engine::kNoWork;
    }
    const double now = time().time;
    double until = engine::countUpReachesAt(now, ContaTurno, abbandono, frameStep);
    // The local player's clock also acts at TimeTurno, when its move is played for it; the
    // opponent's has only the later limit.
    if (mio) until = std::min(until, engine::countUpReachesAt(now, ContaTurno, TimeTurno, frameStep));
    return until;
}

// Makes up for the frames left out, under the same conditions in which ActionTurn adds time. If
// the two differed, a skipped stretch would change when the turn ends.
void ManagerPointer::skipUpdates(int frames, double frameStep) {
    if (NotInGame || IsMyTurnToCunt == OrologioAttivo::Nessuno || !ChechIfInGame()) return;
    ContaTurno = engine::countUp(ContaTurno, frames, frameStep);
}

// Restarts from zero even if a clock was already running. The image stays hidden until the next
// Update draws it.
void ManagerPointer::StartCronometro(bool Mio) {
    ResetCronometro();
    ContaTurno = 0.0f;
    ContaTurnoFix = 0.0f;
    IsMyTurnToCunt = Mio ? OrologioAttivo::Mio : OrologioAttivo::Avversario;
}

// ContaTurno keeps its value; with no side selected, ActionTurn no longer looks at it.
void ManagerPointer::StopCronometro() {
    IsMyTurnToCunt = OrologioAttivo::Nessuno;
    ResetCronometro();
}

void ManagerPointer::ResetCronometro() {
    for (int i = 0; i < 2; ++i) {
        if (const auto& testo = TestiContatoriTempo[static_cast<std::size_t>(i)]) testo->text.clear();
        const auto& immagine = ImmaginiContatoriTempo[static_cast<std::size_t>(i)];
        mostra(immagine, false);
        if (immagine) immagine->setFillAmount(0.0f);
    }
}

void ManagerPointer::SetSegnalatore(CustomScripts* controller) { mioSegnalatore = controller; }

void ManagerPointer::StartConteggioControllo() {
    aspettoRitorno = true;
    ContaTurnoFix = 0.0f;
}

void ManagerPointer::ConfirmRitornoControllo() {
    aspettoRitorno = false;
    ContaTurnoFix = 0.0f;
}

void ManagerPointer::ActionTurn() {
    if (IsMyTurnToCunt == OrologioAttivo::Nessuno) {
        ResetCronometro();
        return;
    }
    // A frozen match keeps its clock on screen and later resumes from the same count.
    if (ChechIfInGame()) ContaTurno += static_cast<float>(time().deltaTime);
    // Truncated toward zero, as the display has always counted.
    const int secondiRimasti = static_cast<int>(TimeTurno - ContaTurno);
    const bool mio = IsMyTurnToCunt == OrologioAttivo::Mio;
    aggiornaOrologio(indiceOrologio(), secondiRimasti);
    if (mio && ContaTurno >= TimeTurno) ForzaTurno();
}

void ManagerPointer::aggiornaOrologio(int indice, int secondiRimasti) {
    const auto i = static_cast<std::size_t>(indice);
    if (const auto& immagine = ImmaginiContatoriTempo[i]) {
        mostra(immagine, true);
        // The share of the turn still left: with a TimeTurno of 20, 5 s elapsed gives 1 - 5/20 =
        // 0.75.
        immagine->setFillAmount(1.0f - ContaTurno / TimeTurno);
    }
    // While the opponent's seat is held its silence is a lost link, which
    // the room's time-to-live settles, not a player gone quiet. Once the
    // clocks stand still the match is ending its own way: the opponent's
    // seat expired into the opponent-disconnected panel, or the results.
    if (secondiRimasti < -kSecondiDiGrazia && ChechIfInGame() && !avversarioAssente()) {
        device().log().warning(std::string(indice == kIndiceMio ? "the local player's" : "the opponent's") +
                               " turn clock ran " + std::to_string(kSecondiDiGrazia) +
                               " s past its end: the match is given up");
        abbandona();
    }
    if (const auto& testo = TestiContatoriTempo[i]) testo->text = std::to_string(secondiRimasti > 0 ? secondiRimasti : 0);
}

// True when another player of the room is away with the seat still held. With nobody else in the
// list it is false.
bool ManagerPointer::avversarioAssente() const {
    const net::RoomClient& client = net::roomClient(device());
    for (const net::Player& giocatore : client.playerList()) {
        if (giocatore.actorNumber != client.localActor() && client.isAway(giocatore.actorNumber)) return true;
    }
    return false;
}

// False also when there is no table or no end panel yet. A missing room manager or disconnected
// panel does not stop play.
bool ManagerPointer::ChechIfInGame() const {
    const CardsManager* tavolo = CardsManager::Instance(device());
    if (!tavolo || !tavolo->EndGamePanel || pannelloRisultatiAperto(device())) return false;
    // While this device's lost link is replaced the table waits, clocks and all.
    if (net::roomClient(device()).isRejoining()) return false;
    const GameManager* stanza = GameManager::Instance(device());
    return !(stanza && stanza->PannelloAvversarioDisconnesso &&
             stanza->PannelloAvversarioDisconnesso->activeInHierarchy());
}

// Plays the local player's overdue move while automatic moves are left, otherwise ends the match
// for inactivity. With MosseAutoMax at 2 and the count at 0, two expired turns are played and the
// third one leaves.
void ManagerPointer::ForzaTurno() {
    if (MosseAuto < MosseAutoMax) {
        try {
            CustomScripts* controller = AssegnaSegnalatore(PerMossaForzata, true);
            if (!controller) return;
            ++MosseAuto;
            // Stopped before the move, so that a clock started while the move is played is not
            // wiped, and the next frame does not force the turn again.
            StopCronometro();
            controller->GiocaAlPostoMioIA();
        } catch (const std::exception& errore) {
            device().log().error(std::string("errore su forzaturno ") + errore.what());
            abbandona();
        }
        return;
    }
    // The clock stops first: ending the match takes a frame or two, and the
    // interstitial and the leave must happen once.
    StopCronometro();
    mostraInterstitial();
    device().log().info("disconnesso per inattività");
    // Stored before leaving, and without abbandona, which would store a lost connection instead.
    // LeaveRoom marks the disconnection as wanted, so OnDisconnected leaves this reason alone.
    SalvaMotivoDisconnessione(device(), MotivoDisconnessione::Inattivita);
    if (Managerr) Managerr->LeaveRoom();
}

void ManagerPointer::ActionButtonPressed(engine::Vector2 posizioneSchermo) {
    if (!ChechIfInGame()) return;
    // A tap that hits no card is passed on too, as kNessunaCarta.
    AzioneCarta(cartaSotto(posizioneSchermo));
}

int ManagerPointer::cartaSotto(engine::Vector2 posizioneSchermo) const {
    const auto* telecamera = device().world().findObjectOfType<engine::CameraView>();
    if (!telecamera) return kNessunaCarta;
    const engine::Ray raggio = telecamera->camera().screenPointToRay({posizioneSchermo.x, posizioneSchermo.y, 0.0f});
    const auto colpo = engine::physics::raycast(device(), raggio, kDistanzaMassimaTocco);
    if (!colpo) return kNessunaCarta;
    const auto* carta = colpo->collider->GetComponent<CardProperties>();
    return carta ? carta->myValue : kNessunaCarta;
}

// Without a controller the tap is simply dropped; an exception while handling it gives up the
// match.
void ManagerPointer::AzioneCarta(int carta) {
    CustomScripts* controller = AssegnaSegnalatore(PerTocco, false);
    if (!controller) return;
    try {
        controller->SelezionataCarta(carta);
    } catch (const std::exception& errore) {
        device().log().error(std::string("errore AzioneCarta ") + errore.what());
        abbandona();
    }
}

// Tries the remembered controller, then the object with the local name, then whichever controller
// the scene has. When none is found it returns null, and gives up the match only if raiseerror is
// set.
CustomScripts* ManagerPointer::AssegnaSegnalatore(int id, bool raiseerror) {
    if (!mioSegnalatore) {
        if (const engine::GameObject* mio = device().world().find(kMioComunicatore)) {
            mioSegnalatore = mio->getComponent<CustomScripts>();
        }
        if (!mioSegnalatore) mioSegnalatore = device().world().findObjectOfType<CustomScripts>();
    }
    if (!mioSegnalatore) {
        device().log().error("errore nell'assegnazione del comunicatore=" + std::to_string(id));
        if (raiseerror) abbandona();
        return nullptr;
    }
    return mioSegnalatore.get();
}

// Does not ask ChechIfInGame, which is false while the results are open, just when a rematch is
// wanted.
void ManagerPointer::AskRematch() {
    if (CustomScripts* controller = AssegnaSegnalatore(PerRivincita, false)) controller->AskReplay();
}

void ManagerPointer::EsciStanza() {
    mostraInterstitial();
    StartCoroutine(ActualLeave());
}

engine::Coroutine ManagerPointer::ActualLeave() {
    co_await engine::WaitSeconds{kAttesaPrimaDiUscire};
    LeaveRoom();
}

// Leaves at once, with neither the interstitial nor the wait of EsciStanza.
void ManagerPointer::EsciStanzaMatchMaking() { LeaveRoom(); }

void ManagerPointer::LeaveRoom() {
    if (Managerr) Managerr->LeaveRoom();
}

void ManagerPointer::TestStart() {
    CustomScripts* controller = device().world().findObjectOfType<CustomScripts>();
    if (!controller) {
        device().log().warning("TestStart: no match controller in the scene");
        return;
    }
    controller->StartGame(controller->IDPlayer);
}

// May be called on consecutive frames: the room manager ignores the call once a leave has begun.
void ManagerPointer::abbandona() {
    if (GameManager* stanza = GameManager::Instance(device())) stanza->DisconnessoPerNonRitorno();
}

void ManagerPointer::mostraInterstitial() {
    if (const auto& show = device().statics<ResultsHooks>().ShowInterstitial) show();
}

}  // namespace scopa
