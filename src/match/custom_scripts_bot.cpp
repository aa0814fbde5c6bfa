// The bot: its thinking time, its move for the opponent's side of a bot game,
// and its answer to a falsetta the local player laid.
#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>

#include "engine/background_work.h"
#include "engine/device.h"
#include "match/bot_decisions.h"
#include "match/bot_thinking_stats.h"
#include "match/custom_scripts.h"
#include "match/strong_bot.h"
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
    // The strong bot thinks inside its response delay, on the device's
    // worker: the table holds still until it moves.
    std::optional<engine::BackgroundTask<MossaBot>> ricerca;
    if (setup().IsFakeMatch && gameBotLevel_ == BotLevel::Difficile && !tavolo().CarteOpponent.empty()) {
        ricerca = engine::BackgroundTask<MossaBot>::start(
            engine::backgroundWorker(device()),
            [vista = ViewFor(BotSide::Opponent), seme = device().random().nextU64()] {
                return ChooseStrongMove(vista, seme);
            });
    }
    co_await engine::WaitSeconds{attesa};
    AggiuntaTempoRispostaIA = 0.0f;
    // A turn given while a deal was flying in shows only once the cards have
    // settled: the bot moves once its turn shows, and not at that very moment.
    if (inizioTurnoInAttesa_) co_await engine::WaitWhile{[this] { return inizioTurnoInAttesa_; }};
    if (const double resto = turnoMostratoAlle_ + MinTempoRispostaIA - time().time; resto > 0.0) {
        co_await engine::WaitSeconds{resto};
    }
    if (ricerca) {
        if (!ricerca->ready() && engine::backgroundWorker(device()).framesFollowRealTime) {
            co_await engine::WaitUntil{[&ricerca] { return ricerca->ready(); }};
        }
        device().statics<BotThinkingStats>().add(ricerca->seconds());
    }
    if (setup().IsFakeMatch) GiocaTurnoIA(ricerca ? std::optional(ricerca->wait()) : std::nullopt);
}

MossaBot CustomScripts::botMove(std::optional<MossaBot> pensata) {
    const CardsManager& stato = tavolo();
    const auto estrai = [this](int minimo, int massimo) { return estraiIntero(minimo, massimo); };
    switch (gameBotLevel_) {
        case BotLevel::Difficile:
            if (pensata) return *pensata;
            return ChooseStrongMove(ViewFor(BotSide::Opponent), device().random().nextU64());
        case BotLevel::Greedy:
            // At its best every time, and never a falsetta.
            return ScegliMossaBot(stato.CarteOpponent, stato.CarteTavolo, false, 100.0f, estrai);
        case BotLevel::Normale: break;
    }
    return ScegliMossaBot(stato.CarteOpponent, stato.CarteTavolo, setup().IsScopaFalsetta,
                          CardsManager::statics(device()).PercentageSuccesIa, estrai);
}

void CustomScripts::GiocaTurnoIA(std::optional<MossaBot> pensata) {
    try {
        const CardsManager& stato = tavolo();
        if (stato.CarteOpponent.empty()) {
            // A rematch or the end of the game came between the turn and the move.
            device().log().warning("GiocaTurnoIA: the bot holds no card");
            return;
        }
        const bool giaPensata = pensata.has_value();
        const auto inizio = std::chrono::steady_clock::now();
        const MossaBot mossa = botMove(std::move(pensata));
        if (!giaPensata) {
            device().statics<BotThinkingStats>().add(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count());
        }
        if (TurnClockPort* clock = turnClock()) clock->StartConteggioControllo();
        sessione().send("MasterCalledMove", net::RpcTarget::MasterClient, mossa.carta, net::IntArray(mossa.presa),
                    IsMakingMasterForIA(false), mossa.falsetta);
    } catch (const std::exception& e) {
        Abbandona("errore GiocaTurnoIA", e.what());
    }
}

engine::Coroutine CustomScripts::SetIaVediCarte() {
    const double inizio = device().time().time;
    const double attesa = device().random().range(kMinAttesaFiducia, kMaxAttesaFiducia);
    std::optional<engine::BackgroundTask<bool>> ricerca;
    if (gameBotLevel_ == BotLevel::Difficile) {
        // The move that asks for the answer is carried out in this frame:
        // the strong bot looks at the table once it is.
        co_await engine::NextFrame{};
        ricerca = engine::BackgroundTask<bool>::start(
            engine::backgroundWorker(device()),
            [vista = ViewFor(BotSide::Opponent), seme = device().random().nextU64()] {
                return ChooseStrongTrust(vista, seme);
            });
    }
    co_await engine::WaitSeconds{std::max(0.0, attesa - (device().time().time - inizio))};
    bool fiducia = true;
    switch (gameBotLevel_) {
        case BotLevel::Difficile:
            if (!ricerca->ready() && engine::backgroundWorker(device()).framesFollowRealTime) {
                co_await engine::WaitUntil{[&ricerca] { return ricerca->ready(); }};
            }
            fiducia = ricerca->wait();
            device().statics<BotThinkingStats>().add(ricerca->seconds());
            break;
        case BotLevel::Greedy: break;  // no dice: it trusts
        case BotLevel::Normale: fiducia = BotSiFida(IAFidato, estraiIntero(0, 100)); break;
    }
    // The bot answers as the side that is not the master client.
    SendCardsSeen(fiducia, false);
}

BotView CustomScripts::ViewFor(BotSide lato) const {
    const CardsManager& stato = tavolo();
    // A falsetta the other side laid and this one must answer: its card is
    // still covered.
    const bool daRispondere = lato == BotSide::Local ? CalledBluff == FalsettaPendente::DaDecidere
                                                     : CalledBluff == FalsettaPendente::AttesaRisposta;
    const bool aperta = daRispondere && decisioneAttesa_ && !decisioneInviata_;
    BotView vista = viewOf(stato, lato, falsettaHistory, setup().IsScopaFalsetta,
                           aperta ? std::optional(CartABluff) : std::nullopt);
    if (aperta) {
        const int chiCala = lato == BotSide::Local ? CardsManager::kPresaOpponent : CardsManager::kPresaMaster;
        vista.toAnswer = BotView::PendingFalsetta{CartEBluff, stato.ScopaPrenota == chiCala};
    }
    return vista;
}

}  // namespace scopa
