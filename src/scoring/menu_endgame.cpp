#include "scoring/menu_endgame.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "match/match_ports.h"
#include "net/room_client.h"
#include "rules/match_setup.h"
#include "rules/cards_manager.h"
#include "rules/constant_variables.h"
#include "scoring/results_hooks.h"
#include "scoring/running_total.h"

namespace scopa {
namespace {

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

void setText(const engine::Ref<engine::Text>& widget, std::string text) {
    if (widget) widget->text = std::move(text);
}

void setSprite(const engine::Ref<engine::ui::Image>& image, const engine::Picture& sprite) {
    if (image) image->picture = sprite;
}

// The app language switch of the translatable texts, which stays unresolved
// (-1, Italian) while the Italian texts are forced.
int appLanguage(engine::Device& device) {
    return device.statics<ConstantVariables>().LinguaApp(device.facts().systemLanguage());
}

void abandonMatch(engine::Device& device) {
    if (RoomExitPort* exit = device.statics<MatchPorts>().roomExit) exit->DisconnessoPerNonRitorno();
}

}  // namespace

std::string TestoRichiestaInviata(engine::SystemLanguage language) {
    return language == engine::SystemLanguage::Italian ? "Invio richiesta rivincita..." : "Request Sended...";
}

std::string TestoRichiestaRifiutata(engine::SystemLanguage language) {
    return language == engine::SystemLanguage::Italian ? "Richiesta rifiutata..." : "Request rejected...";
}

void MenuEndgame::OnEnable() {
    const bool falsetta = device().statics<MatchSetup>().IsScopaFalsetta;
    for (const auto& riga : GameobjectBluff) setActive(riga, falsetta);
    setActive(Container, false);
    for (const auto& object : ToReableAtStart) setActive(object, true);
    setText(TextRichiestaRivincita, "");
    contaretryMeny = kPrimoRetry;
    attivaContdown = false;
    puntiAggiunti_ = false;
    StartCoroutine(ActualParti());
}

void MenuEndgame::OnDisable() { setActive(Container, false); }

void MenuEndgame::Update() {
    const auto dt = static_cast<float>(time().deltaTime);
    ContaRetry(dt);
    ContaRivincita(dt);
}

double MenuEndgame::updateIdleUntil(double frameStep) const {
    const double now = time().time;
    double until = engine::kNoWork;
    if (contaretryMeny > 0.0f) until = engine::countDownReachesAt(now, contaretryMeny, 0.0f, frameStep);
    if (attivaContdown) until = std::min(until, engine::countDownReachesAt(now, clontaDown, 0.0f, frameStep));
    return until;
}

void MenuEndgame::skipUpdates(int frames, double frameStep) {
    if (contaretryMeny > 0.0f) contaretryMeny = engine::countDown(contaretryMeny, frames, frameStep);
    if (attivaContdown) clontaDown = engine::countDown(clontaDown, frames, frameStep);
}

bool MenuEndgame::containerNascosto() const { return Container && !Container->activeSelf(); }

// A start that has not shown the body in time gets company rather than
// being stopped: the earlier run may still be waiting on a long ad delay,
// and the once-only guard keeps the points from being added twice.
void MenuEndgame::ContaRetry(float dt) {
    if (contaretryMeny <= 0.0f) return;
    contaretryMeny -= dt;
    if (contaretryMeny > 0.0f || !containerNascosto()) return;
    contaretryMeny = kRetrySuccessivi;
    StartCoroutine(ActualParti());
}

void MenuEndgame::ContaRivincita(float dt) {
    if (!attivaContdown) return;
    clontaDown -= dt;
    if (clontaDown > 0.0f) return;
    attivaContdown = false;
    setText(TextRichiestaRivincita, TestoRichiestaRifiutata(device().facts().systemLanguage()));
}

void MenuEndgame::RichiediRivincita() {
    setText(TextRichiestaRivincita, TestoRichiestaInviata(device().facts().systemLanguage()));
    clontaDown = kSecondiRivincita;
    attivaContdown = true;
}

engine::Coroutine MenuEndgame::ActualParti() {
    int puntiDaAggiungere = 0;
    PassoProtetto("errore ActualParti1", [this] {
        // The game is over: the turn clock must stop waiting for an answer
        // to the last move, or it would count the peer as silent.
        if (TurnClockPort* clock = device().statics<MatchPorts>().turnClock) clock->ConfirmRitornoControllo();
        setSprite(ImmgineTotaleMaster, SpriteVittoria);
        setSprite(ImmgineTotaleOpponent, SpriteVittoria);
    });
    co_await engine::WaitSeconds{0.01};

    puntiDaAggiungere = InizializzaMenu();
    co_await engine::WaitSeconds{0.05};

    PassoProtetto("errore ActualParti2", [this] {
        if (const auto& interstitial = device().statics<ResultsHooks>().ShowInterstitial) interstitial();
    });
    co_await engine::WaitSeconds{device().statics<ResultsHooks>().delayAttivazione};

    PassoProtetto("errore ActualParti3", [this] { setActive(Container, true); });
    co_await engine::WaitSeconds{1.0};

    if (puntiAggiunti_) co_return;
    puntiAggiunti_ = true;
    PassoProtetto("errore AddScore", [this, puntiDaAggiungere] { AddScore(device(), puntiDaAggiungere); });
}

// One failing step must not cost the player the rest of the panel: it is
// logged and abandons the match like any failure inside one, and the
// sequence goes on with its next wait.
void MenuEndgame::PassoProtetto(std::string_view diagnostica, const std::function<void()>& passo) {
    try {
        passo();
    } catch (const std::exception& e) {
        device().log().error(std::string(diagnostica) + ": " + e.what());
        abandonMatch(device());
    }
}

int MenuEndgame::InizializzaMenu() {
    puntiMaster = 0;
    puntiOpponent = 0;
    int punti = 0;
    PassoProtetto("errore inizializzamenu", [this, &punti] { punti = RiempiPannello(); });
    return punti;
}

int MenuEndgame::RiempiPannello() {
    const CardsManager* tavolo = CardsManager::Instance(device());
    if (!tavolo) throw std::runtime_error("no table state to score");
    ScriviNomi();

    const EndGameCount conto = countEndGame({.VinteCarteMaster = tavolo->VinteCarteMaster,
                                             .VinteCarteOpponent = tavolo->VinteCarteOpponent,
                                             .ScopeMaster = tavolo->ScopeMaster,
                                             .ScopeOpponent = tavolo->ScopeOpponent,
                                             .PuntiBluffMaster = tavolo->PuntiBluffMaster,
                                             .PuntiBluffOpponent = tavolo->PuntiBluffOpponent},
                                            titleLanguageFor(appLanguage(device())));
    for (std::size_t riga = 0; riga < conto.MasterPoints.size(); ++riga) {
        setText(MasterPoints[riga], std::to_string(conto.MasterPoints[riga]));
        setText(OpponentPoints[riga], std::to_string(conto.OpponentPoints[riga]));
    }
    // Shown only in the falsetta mode, counted in both.
    setText(TextMasterBluff, std::to_string(tavolo->PuntiBluffMaster));
    setText(TextOpponenBluff, std::to_string(tavolo->PuntiBluffOpponent));
    puntiMaster = conto.puntiMaster;
    puntiOpponent = conto.puntiOpponent;
    MostraRisultato(conto);
    return conto.pointsToAdd;
}

// The local player is found by actor number rather than by seat order, so
// that the names stay right whoever joined the room first.
void MenuEndgame::ScriviNomi() {
    const net::RoomClient& stanza = net::roomClient(device());
    const std::vector<net::Player>& giocatori = stanza.playerList();
    std::string locale;
    std::string avversario;
    if (giocatori.size() > 1) {
        for (const net::Player& giocatore : giocatori) {
            (giocatore.actorNumber == stanza.localActor() ? locale : avversario) = giocatore.nickname;
        }
    } else {
        // Alone in the room: the opponent is the bot.
        if (!giocatori.empty()) locale = giocatori.front().nickname;
        avversario = device().statics<MatchSetup>().PublicRandomPlayerName;
    }
    setText(MasterName, locale);
    setText(OpponentName, avversario);
}

void MenuEndgame::MostraRisultato(const EndGameCount& conto) {
    setText(MainText, conto.title);
    setSprite(ImmagineBox, StatoBox[static_cast<std::size_t>(conto.bannerIndex())]);
    setSprite(ImmgineTotaleMaster, conto.localTotalShowsVictory() ? SpriteVittoria : SpriteSconfitta);
    setSprite(ImmgineTotaleOpponent, conto.opponentTotalShowsVictory() ? SpriteVittoria : SpriteSconfitta);
}

}  // namespace scopa
