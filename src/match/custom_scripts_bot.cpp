// The bot: its thinking time, its move for the opponent's side of a bot game,
// and its answer to a falsetta the local player laid.
#include <exception>

#include "engine/device.h"
#include "match/bot_decisions.h"
#include "match/custom_scripts.h"
#include "match/match_ports.h"
#include "net/call_session.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"

namespace scopa {
namespace {

// The bot answers a falsetta after this many seconds, drawn.
constexpr float kMinAttesaFiducia = 1.1f;
constexpr float kMaxAttesaFiducia = 5.5f;

}  // namespace

int CustomScripts::estraiIntero(int minIncluso, int maxIncluso) {
    return device().random().range(minIncluso, maxIncluso + 1);
}

engine::Coroutine CustomScripts::DelayIA() {
    const float attesa = device().random().range(MinTempoRispostaIA, MaxTempoRispostaIA) + AggiuntaTempoRispostaIA;
    co_await engine::WaitSeconds{attesa};
    AggiuntaTempoRispostaIA = 0.0f;
    // A turn given while a deal was flying in shows only once the cards have
    // settled: the bot moves once its turn shows, and not at that very moment.
    if (inizioTurnoInAttesa_) co_await engine::WaitWhile{[this] { return inizioTurnoInAttesa_; }};
    if (const double resto = turnoMostratoAlle_ + MinTempoRispostaIA - time().time; resto > 0.0) {
        co_await engine::WaitSeconds{resto};
    }
    if (setup().IsFakeMatch) GiocaTurnoIA();
}

void CustomScripts::GiocaTurnoIA() {
    try {
        const CardsManager& stato = tavolo();
        if (stato.CarteOpponent.empty()) {
            // A rematch or the end of the game came between the turn and the move.
            device().log().warning("GiocaTurnoIA: the bot holds no card");
            return;
        }
        const MossaBot mossa =
            ScegliMossaBot(stato.CarteOpponent, stato.CarteTavolo, setup().IsScopaFalsetta,
                           CardsManager::statics(device()).PercentageSuccesIa,
                           [this](int minimo, int massimo) { return estraiIntero(minimo, massimo); });
        if (TurnClockPort* clock = turnClock()) clock->StartConteggioControllo();
        sessione().send("MasterCalledMove", net::RpcTarget::MasterClient, mossa.carta, net::IntArray(mossa.presa),
                    IsMakingMasterForIA(false), mossa.falsetta);
    } catch (const std::exception& e) {
        Abbandona("errore GiocaTurnoIA", e.what());
    }
}

engine::Coroutine CustomScripts::SetIaVediCarte() {
    co_await engine::WaitSeconds{device().random().range(kMinAttesaFiducia, kMaxAttesaFiducia)};
    const bool fiducia = BotSiFida(IAFidato, estraiIntero(0, 100));
    // The bot answers as the side that is not the master client.
    SendCardsSeen(fiducia, false);
}

}  // namespace scopa
