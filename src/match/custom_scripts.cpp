// Start-up handshake, the master's deal of a new game, and the rematch.
#include "match/custom_scripts.h"

#include <exception>

#include "engine/device.h"
#include "engine/idle.h"
#include "match/match_hooks.h"
#include "match/match_ports.h"
#include "match/shuffle.h"
#include "net/call_session.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "rules/match_setup.h"
#include "rules/cards_manager.h"
#include "rules/move_log.h"
#include "table/card_properties.h"
#include "table/orientations.h"
#include "table/position_manager.h"
#include "table/table_hud.h"

namespace scopa {
namespace {

// How long the waits of a falsetta move last, so that the opponent has time
// to answer it.
constexpr float kAttesaRispostaFalsetta = 20.0f;
// A bot accepts a rematch on a draw from 50 to 99 out of 0 to 99.
constexpr int kSogliaRivincitaBot = 50;

}  // namespace

void CustomScripts::Awake() { view(); }

void CustomScripts::OnEnable() {
    StartCoroutine(InitAFineFrame());
    StartCoroutine(ConfrontaDopoRipresa());
}

engine::Coroutine CustomScripts::InitAFineFrame() {
    // The scene's other objects (the table state, the anchors) start during
    // this frame; by its end they are all there.
    co_await engine::EndOfFrame{};
    try {
        init();
    } catch (const std::exception& e) {
        device().log().error(std::string("errore init: ") + e.what());
    }
    if (view()) sessione().start();
}

bool CustomScripts::tuttiPronti() const {
    const MatchSetup& flags = setup();
    return (flags.isMasterReady && flags.IsClientReady) || (flags.IsFakeMatch && flags.isMasterReady);
}

double CustomScripts::updateIdleUntil(double) const {
    return tuttiPronti() || callready ? engine::kNextFrame : engine::kNoWork;
}

void CustomScripts::Update() {
    MatchSetup& flags = setup();
    if (tuttiPronti()) {
        // Cleared first, so that both announcements arriving in one frame
        // start one game.
        flags.isMasterReady = false;
        flags.IsClientReady = false;
        StartProcessStartGame();
    }
    if (callready && view()) {
        callready = false;
        sessione().send("GetReady", net::RpcTarget::All, IsMasterClient());
    }
}

void CustomScripts::init() {
    CardsManager& stato = tavolo();
    stato.StartGame();
    FacciaSopraMani = scopa::FacciaSopraMani;
    FacciaSotto = scopa::FacciaSotto;
    FacciaSottoWin = scopa::FacciaSottoWin;
    IDPlayer = IsMasterClient() ? 1 : 2;
    const engine::Vector3 fuori = ancora(posizioni().PosMazzoOUT, "PosMazzoOUT");
    for (std::size_t i = 0; i < AllCarteTavolo.size(); ++i) {
        AllCarteTavolo[i] = stato.Cards[i];
        CardProperties* card = AllCarteTavolo[i] ? AllCarteTavolo[i]->getComponent<CardProperties>() : nullptr;
        cardProperties[i] = card;
        if (!card) continue;
        // A bot rematch reuses the cards: what the last game left pending
        // must not move them again.
        card->StopAllCoroutines();
        card->ForceOrientation(FacciaSotto);
        card->ForceDestination(fuori);
    }
    stato.gameEnded = false;
    askReplayMaster = false;
    askReplayClient = false;
    // A new game on this table waits for its first turn message too.
    statoGioco = StatoGioco::TurnoAvversario;
}

void CustomScripts::SendReady() { callready = true; }

void CustomScripts::GetReady(bool ismaster) {
    if (ismaster) {
        setup().isMasterReady = true;
    } else {
        setup().IsClientReady = true;
    }
}

void CustomScripts::StartProcessStartGame() {
    net::NetworkView* rete = view();
    if (rete && rete->isMine()) {
        if (TurnClockPort* clock = turnClock()) clock->SetSegnalatore(this);
        gameObject().setName("MioComunicatore");
    }
    net::RoomClient& client = net::roomClient(device());
    TableHud* hud = TableHud::Instance(device());
    if (hud) {
        for (const net::Player& giocatore : client.playerList()) {
            if (giocatore.actorNumber == client.localActor()) hud->SetNomeMio(giocatore.nickname);
        }
    }
    if (client.roomPlayerCount() == 2) {
        if (!IsMasterClient() && rete) sessione().send("StartGame", net::RpcTarget::MasterClient, IDPlayer);
        for (const net::Player& giocatore : client.playerList()) {
            if (hud && giocatore.actorNumber != client.localActor()) hud->SetNomeAvversario(giocatore.nickname);
        }
    } else if (setup().IsFakeMatch) {
        if (hud) hud->SetNomeAvversario(setup().PublicRandomPlayerName);
        if (IsMasterClient()) StartCoroutine(DelayStart());
    }
}

void CustomScripts::StartGame(int /*idMsg*/) {
    if (!IsMasterClient()) return;
    // A deal is asked for once per game. Another request while one is on its
    // way or while cards are still in play (a forged or repeated call) would
    // reshuffle a game under way, so it is dropped.
    const CardsManager* stato = CardsManager::Instance(device());
    const bool inGioco = stato && (!stato->CarteMaster.empty() || !stato->CarteOpponent.empty() ||
                                   !stato->CarteTavolo.empty() || !stato->CarteMazzoRimanenti.empty());
    if (avvioInCorso_ || inGioco) {
        device().log().warning("StartGame ignored: a game is already under way");
        return;
    }
    avvioInCorso_ = true;
    StartCoroutine(DelayStart());
}

engine::Coroutine CustomScripts::DelayStart() {
    co_await engine::WaitSeconds{0.1};
    avvioInCorso_ = false;
    try {
        CardsManager& stato = tavolo();
        stato.CarteMazzoRimanenti = MescolaMazzo(device().random());
        if (const auto& vibra = device().statics<MatchHooks>().PlayVibration) vibra();
        ResetVariableGame();
        askReplayMaster = false;
        askReplayClient = false;
        PrimaDistribuzione();
    } catch (const std::exception& e) {
        Abbandona("errore DelayStart", e.what());
    }
}

void CustomScripts::PrimaDistribuzione() {
    CardsManager& stato = tavolo();
    if (ForceExtraction) {
        EstraiPerTest();
    } else {
        EstraiTrecarte();
        EstraiQuattroCarte();
    }
    chiInizia = device().random().range(0, 100) > 50 && !ForceExtraction;
    statics(device()).TurnoNumero = 1;
    net::CallSession& chiamate = sessione();
    if (setup().PlayFriendState != 0) chiamate.send("SettaIfFalsetta", net::RpcTarget::All, setup().IsScopaFalsetta);
    InviaRicevi3Carte();
    chiamate.send("RiceviCarteTavoloIniziali", net::RpcTarget::All, IDPlayer, net::IntArray(stato.CarteTavolo));
    statics(device()).TurnoNumero = 0;
    chiamate.send("ChangeTurn", net::RpcTarget::All, chiInizia);
}

void CustomScripts::ResetVariableGame() {
    constantVariables(device()).InizializzaListaMosse();
    CardsManager& stato = tavolo();
    stato.gameEnded = false;
    stato.VinteCarteMaster.clear();
    stato.VinteCarteOpponent.clear();
    stato.CarteTavolo.clear();
    stato.CarteMaster.clear();
    stato.CarteOpponent.clear();
    stato.CoveredCardsMaster.clear();
    stato.CoveredCardsOpponent.clear();
    stato.ScopeMaster = 0;
    stato.ScopeOpponent = 0;
    stato.PuntiBluffMaster = 0;
    stato.PuntiBluffOpponent = 0;
    // A scopa still booked when the last game ended must not reach this one.
    stato.ScopaPrenota = 0;
    stato.LastPresa = CardsManager::kNessunaPresa;
    CardsManagerStatics& bot = CardsManager::statics(device());
    bot.PercentageSuccesIa = device().random().range(bot.MinRangeIA, bot.MaxRangeIA);
    bot.FakeIARejectMatch = false;
    if (setup().IsFakeMatch) gameBotLevel_ = botLevelOf(device());
    if (TurnClockPort* clock = turnClock()) clock->ResetMosseAuto();
    temporitiramazzo = defaultTempoMazzo + temporitiramazzoextra;
}

void CustomScripts::UpdateTimers() {
    const bool attesaRisposta = StatoFalsetta == FaseFalsetta::InRisoluzione;
    statics(device()).SecondiPrimaDiMettereLeCarteInWin =
        attesaRisposta ? kAttesaRispostaFalsetta : DEFAULTSecondiPrimaDiMettereLeCarteInWin;
    SecondiPrimaDiNextTurnConCartePrese =
        attesaRisposta ? kAttesaRispostaFalsetta : DEFAULSecondiPrimaDiNextTurnConCartePrese;
}

void CustomScripts::RipristinaAttese() {
    statics(device()).SecondiPrimaDiMettereLeCarteInWin = DEFAULTSecondiPrimaDiMettereLeCarteInWin;
    SecondiPrimaDiNextTurnConCartePrese = DEFAULSecondiPrimaDiNextTurnConCartePrese;
}

void CustomScripts::SettaIfFalsetta(bool isFalsetta) { setup().IsScopaFalsetta = isFalsetta; }

void CustomScripts::AskReplay() {
    if (view()) sessione().send("ActualAskReplay", net::RpcTarget::All, IsMasterClient());
}

void CustomScripts::ActualAskReplay(bool IsMaster) {
    if (setup().IsFakeMatch) {
        CardsManagerStatics& bot = CardsManager::statics(device());
        if (bot.FakeIARejectMatch) return;
        if (device().random().range(0, 100) < kSogliaRivincitaBot) {
            // The results panel's own timeout tells the player.
            bot.FakeIARejectMatch = true;
            return;
        }
        net::CallSession& chiamate = sessione();
        chiamate.send("init", net::RpcTarget::All);
        chiamate.send("StartGame", net::RpcTarget::MasterClient, IDPlayer);
        return;
    }
    if (IsMaster) {
        askReplayMaster = true;
    } else {
        askReplayClient = true;
    }
    net::RoomClient& client = net::roomClient(device());
    // Only the master may load a scene for the room; the other device
    // follows it there, now or when it comes back from a lost link.
    if (askReplayMaster && askReplayClient && client.roomPlayerCount() == 2 && IsMasterClient() &&
        client.isMasterClient()) {
        client.loadLevel("TableScene2");
    }
}

}  // namespace scopa
