#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/space/math.h"
#include "match/bot_decisions.h"
#include "match/bot_level.h"
#include "match/bot_view.h"
#include "match/capture_options.h"
#include "match/falsetta_messages.h"
#include "rules/card_values.h"
#include "rules/combination.h"
#include "rules/id_mossa.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace net {
class CallSession;
class NetworkView;
}

namespace scopa {

class CardProperties;
class CardsManager;
class PositionManager;
class TurnClockPort;
struct MatchSetup;

// What the local player may do now (statoGioco).
enum class StatoGioco : int {
    SceltaCarta = 0,        // own turn: tap a hand card
    SceltaCarteTavolo = 1,  // own turn: tap the table cards of a capture
    TurnoAvversario = 2,
    MossaInviata = 3,       // own move sent, waiting for it and its animations
};

// StatoFalsetta: where the current move stands in the falsetta mode.
enum class FaseFalsetta : int {
    Normale = 1,
    InRisoluzione = 2,  // a falsetta move waits for its answer
    SceltaClaim = 3,    // the local player is choosing the cards of a claim
};

// CalledBluff: which side of a pending falsetta this device is on.
enum class FalsettaPendente : int {
    Nessuna = 0,
    DaDecidere = 1,         // the opponent laid it; the local player answers
    AttesaRisposta = 2,     // the local player laid it and waits
};

// The controller's values that outlive one controller object: a bot
// rematch keeps the object, an online one rebuilds it, and both read these.
struct CustomScriptsStatics {
    // Set to 1 before the first deal of a game and to 0 before its first
    // turn; every turn adds 1. Move records and the bot's first-deal delay
    // read it.
    int TurnoNumero = 0;
    // Current delay before captured cards fly to the pile (20 s while a
    // falsetta waits for its answer).
    float SecondiPrimaDiMettereLeCarteInWin = 1.5f;
};

// The match controller: one network object per table, owned by the master
// client and mirrored on the other device, through whose remote calls the
// two devices play a game. Each device runs it on its own copy of the table
// state (CardsManager), seen from the local player's side. The master client
// owns the deck, deals, relays every move and announces every turn.
//
// Its code is split by concern: start-up and rematch (custom_scripts.cpp),
// dealing and table slots (custom_scripts_deal.cpp), a played card
// (custom_scripts_play.cpp), turns and the end of the game
// (custom_scripts_turns.cpp), remote calls and who may send them
// (custom_scripts_calls.cpp), the forced move (custom_scripts_forced.cpp),
// the bot (custom_scripts_bot.cpp) and the falsetta claim, decision and
// resolution (custom_scripts_falsetta.cpp).
class CustomScripts : public engine::Component {
public:
    // Tunables, set by the scene; the defaults are the game's.
    float incrementoDaiCarte = 0.3f;       // seconds between two cards of a deal
    float tempoCarteIniziali = 2.5f;       // before the first table card of a game moves
    float defaultTempoMazzo = 3.0f;        // deck view time of a deal
    float temporitiramazzo = 2.0f;         // deck view time of the next deal
    float temporitiramazzoextra = 1.0f;    // added for a game's first deal
    float tempoDaiCarteMano = 0.5f;        // before the first hand card moves
    // Deals the fixed test layout instead of a shuffled deck.
    bool ForceExtraction = false;
    float QuantoAggiuntaTempoRispostaIA = 2.0f;
    float AggiuntaTempoRispostaIA = 0.0f;
    float MinTempoRispostaIA = 0.6f;
    float MaxTempoRispostaIA = 1.0f;
    float DEFAULTSecondiPrimaDiMettereLeCarteInWin = 1.5f;
    float DEFAULSecondiPrimaDiNextTurnConCartePrese = 0.5f;
    float SecondiControlloRiordineCarteConCartePrese = 0.7f;
    float SecondiControlloRiordineCarteSenzaCartePrese = 0.1f;
    float SecondiPrimaDiNextTurnSenzaCartePrese = 0.2f;
    float SecondiPrimaDiNextTurnConCartePrese = 0.5f;

    // Set by init.
    engine::Vector3 FacciaSopraMani{0.0f};
    engine::Vector3 FacciaSotto{0.0f};
    engine::Vector3 FacciaSottoWin{0.0f};
    std::array<engine::Ref<engine::GameObject>, kCarteNelMazzo> AllCarteTavolo;
    std::array<engine::Ref<CardProperties>, kCarteNelMazzo> cardProperties;  // index CardId - 1
    int IDPlayer = -1;  // 1 on the master client, 2 on the other device

    // State of the game in progress.
    bool callready = false;  // a ready announcement goes out next frame
    // Until a turn message gives this device the turn, the turn is not its
    // own: a hand heard before that message must not be played yet.
    StatoGioco statoGioco = StatoGioco::TurnoAvversario;
    FaseFalsetta StatoFalsetta = FaseFalsetta::Normale;
    FalsettaPendente CalledBluff = FalsettaPendente::Nessuna;
    std::vector<CardId> CombinazioneSelezioneInCorso;  // table cards tapped so far, in tap order
    CardId CartaSelezionataPerSelezione = 0;            // the hand card whose capture is being chosen
    CardId CartABluff = 0;                              // falsetta mode: the last move's card
    std::vector<CardId> CartEBluff;                     // and its capture list
    bool askReplayMaster = false;
    bool askReplayClient = false;
    bool chiInizia = false;  // the master client opens this game
    int IAFidato = 0;
    // How the falsette laid at this table were answered, the local player's
    // first (index BotSide): what the strong bot learns its opponent from.
    // Kept, like IAFidato, for the life of the controller.
    std::array<FalsettaHistory, 2> falsettaHistory{};
    bool inAnimationDaiCarte = false;  // a hand is being dealt: taps wait

    static CustomScriptsStatics& statics(engine::Device& device);

    CustomScripts();
    ~CustomScripts() override;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // Update acts only on the ready announcements, which other code flags.
    double updateIdleUntil(double frameStep) const override;

    // --- start-up and rematch -------------------------------------------
    // Puts the 40 cards face down off the table and clears the end-of-game
    // flags. Also the remote call "init".
    void init();
    // The ready component calls this once it has found the controller.
    void SendReady();
    void GetReady(bool ismaster);
    void StartProcessStartGame();
    void StartGame(int idMsg);
    void ResetVariableGame();
    void UpdateTimers();
    void SettaIfFalsetta(bool isFalsetta);
    // The results panel's rematch button, through the turn clock.
    void AskReplay();
    void ActualAskReplay(bool IsMaster);

    // --- dealing and table slots ----------------------------------------
    void EstraiTrecarte();
    void EstraiQuattroCarte();
    void EstraiPerTest();
    void DaiAltreCarte();
    void Ricevi3Carte(int idMsg, const std::vector<CardId>& MasterCards, const std::vector<CardId>& ClientsCards,
                      const std::vector<CardId>& CarteMazzoRimanenti);
    void RiceviCarteTavoloIniziali(int idMsg, const std::vector<CardId>& CarteTavoloR);
    void AggiornaCheckPosizioniCarte();
    void AssegnaCartaToTable(CardId carta);
    void AssegnaCartaToTablePosition(CardId carta, int pos, float delay);
    void ControllaRiordineCarte();
    // Face up with a fresh random tilt of +5 or -5 degrees.
    engine::Vector3 FacciaSopraTavolo();

    // --- playing a card ---------------------------------------------------
    // A tap: the tapped card's CardId, or -1 when nothing was hit. The one
    // entry point of the player's taps, hand cards and table cards alike.
    void SelezionataCarta(int car);
    void VisualizeMessage(std::string_view message);
    // A tap on card `car` that came while the cards were still moving.
    void SegnalaToccoInAttesa(int car);
    void CartaAttualmenteSelezionata(CardId car, bool TurnoForzato);
    // The captures `car` may make on the current table (rules' search over
    // CarteTavolo).
    std::vector<Combination> CercaPossibiliCombinazioni(CardId car) const;
    void PannelloSelezione(CardId car, const std::vector<Combination>& combinazioni);
    void CartaSelezionataDaSelezione(int car);
    void DisabilitaSelectAnimazione();
    void GiocaXCombinazione(bool falsetta);
    void GiocaUnicaCombinazionePossibile(CardId car, const Combination& combinazioneSelezionata);
    // Sends a move to the master client; no capture list lays the card.
    void GiocaCombinazione(CardId car, std::optional<std::vector<CardId>> combinazioneSelezionata, bool falsetta);
    // Master client: relays a move to every device, unchanged.
    void MasterCalledMove(CardId car, const std::optional<std::vector<CardId>>& combinazioneSelezionata,
                          bool ismastermove, bool falsetta);
    void RiceviMossa(const std::optional<std::vector<CardId>>& CartePreseDalTavolo, CardId CartaGiocata,
                     bool IsMasterMakingMove, bool Falsetta);
    void GesisciRichiestaPannello(bool IsMasterMakingMove, bool falsetta);

    // --- turns and the end of the game ------------------------------------
    void MasterChangeTurn();
    void ChangeTurn(bool ismasterTurn);
    // The end-of-game sweep, named as they always were: ...ToOpponent fills
    // the local pile, ...ToMaster the opponent's.
    void AssignEndGameCardsToOpponent();
    void AssignEndGameCardsToMaster();
    // No card is moving and no hand is being dealt: a turn given now begins
    // at once.
    bool CarteFerme() const;
    // Taps wait: a hand is being dealt, or the turn given has not begun on
    // screen yet because cards are still moving.
    bool ToccoInAttesa() const;
    // Both hands empty, the deck down to 5 cards or fewer and every card in a
    // pile or on the table. The other device keeps no deck, so there the
    // count of 40 decides.
    bool UltimaGiocata() const;

    // --- the forced move --------------------------------------------------
    // The turn clock ran out: play the bot's choice for the local player.
    void GiocaAlPostoMioIA();
    void PlayIAForMePart2(const OpzioniPresa& opzioni);
    // The mover flag of a move made here: in a bot game the local player
    // counts as master and the bot as not; online, the room roles decide.
    bool IsMakingMasterForIA(bool perGiocatoreLocale) const;

    // --- the bot -----------------------------------------------------------
    // The bot's move for its side of a bot game (its hand is CarteOpponent),
    // at the game's bot level; `pensata` is what the strong bot found while
    // it waited, or it thinks now.
    void GiocaTurnoIA(std::optional<MossaBot> pensata = std::nullopt);
    // What one side of this table may know (for the strong bot): its hand,
    // the table, what was played face up, and a falsetta of the other side
    // waiting for its answer, its card still covered.
    BotView ViewFor(BotSide lato) const;
    // The bot's level in the game in play, as the profile chose it when the
    // game was dealt.
    BotLevel GameBotLevel() const { return gameBotLevel_; }

    // --- the falsetta -------------------------------------------------------
    // The armed switch and a hand card: every table card becomes a candidate
    // of the claim.
    void EvidenziaTuttePerFalsetta(CardId car);
    // Lays the chosen claim covered.
    void GiocaFalsetta();
    // The decider's answer: trust (`nonVedo`) or turn the card over. Sent
    // once per falsetta, to every device including this one.
    void SendCardsSeen(bool nonVedo, bool deciderIsMaster);
    // The answer when the answer time is over and the local player still
    // owes one: trust.
    void FiduciaAutomatica();
    // Receiver of "RiceviOk": resolves the pending falsetta. A decision with
    // no falsetta waiting, a second one for the same falsetta, or one naming
    // the layer as decider changes nothing.
    void RiceviOk(bool nonVedo, bool deciderIsMaster);

    // This device is the match's master client: the one that made the
    // controller and deals. It stays so while either device's link is down,
    // even when the room meanwhile hands its own master role to the other.
    bool IsMasterClient() const;
    // Every remote call passes here first: false, logged, for a call from
    // another device in a bot game, which only this device plays.
    bool MittentePuoGiocare(int senderActor, std::string_view chiamata) const;
    // Null until the object carries one.
    net::NetworkView* view();
    // The match's calls between the two devices, numbered; every call the
    // controller sends goes through it. Throws without a network view.
    net::CallSession& sessione();

private:
    // custom_scripts.cpp
    // A deal has been asked for and DelayStart has not dealt yet.
    bool avvioInCorso_ = false;
    engine::Coroutine InitAFineFrame();
    engine::Coroutine DelayStart();
    void PrimaDistribuzione();
    // The pile delay and the next-turn wait back to their normal values.
    void RipristinaAttese();

    // custom_scripts_deal.cpp
    engine::Coroutine BloccaTocchi(float dopo, bool blocca);
    engine::Coroutine DelayCallAnalytics();
    void JustCloseRoom();
    void InviaRicevi3Carte();

    // custom_scripts_play.cpp
    // What a move carried out here leaves to the sequences after it, decided
    // from the table as the move left it: by the time they run, a device
    // whose frames stalled may already have carried out the next move too.
    struct DopoLaMossa {
        bool presa = false;     // it captured
        bool spazzata = false;  // it emptied the table before the last play: a scopa
        bool ultima = false;    // it was the last play of the game
        bool falsetta = false;
        CardId giocata = 0;
        bool locale = false;  // the local player made it
    };
    engine::Coroutine ControllaSeAltreCarte(DopoLaMossa mossa);
    void EseguiPresa(const std::vector<CardId>& presa, CardId giocata, bool mossaLocale, bool falsetta);
    void RegistraMossa(const std::optional<std::vector<CardId>>& presa, CardId giocata, bool IsMasterMakingMove,
                       bool falsetta);
    // Flies a point to a player's indicator (or credits it, headless).
    void PartiAnimPunto(float ritardo, engine::Vector3 da, bool alGiocatoreLocale, int punti, bool scopa);

    // custom_scripts_turns.cpp
    engine::Coroutine DelayDaiCarte(bool presedatavolo, bool ultima);
    engine::Coroutine DelayAzioniNextTurn(bool presedatavolo);
    // The prompt and the clock of the turn just given, the local player's
    // when `mio`; held back while cards move (ChangeTurn).
    void MostraInizioTurno(bool mio);
    void AnnullaInizioTurno();
    engine::Coroutine IniziaTurnoACarteFerme(bool mio);
    engine::Coroutine IniziaTurnoComunque(bool mio);
    engine::Coroutine ControlloAzioniEndGame();
    engine::Coroutine MiniDelayEndGame();
    engine::Coroutine MiniDelayEndGame2();
    // The HUD stands still once the results show.
    void FermaTavolo();
    void SpazzaTavolo(bool versoPilaLocale);

    // custom_scripts_bot.cpp
    // The bot's level for the game in play, read from the profile when a
    // bot game is dealt.
    BotLevel gameBotLevel_ = BotLevel::Normale;
    engine::Coroutine DelayIA();
    MossaBot botMove(std::optional<MossaBot> pensata);
    engine::Coroutine SetIaVediCarte();
    // Whole numbers with both ends included, from the device's generator.
    int estraiIntero(int minIncluso, int maxIncluso);

    // custom_scripts_falsetta.cpp
    // The claim's own rules for a table card just chosen.
    void SceltaClaim();
    engine::Coroutine DelayRiceviOk(int numero);
    // The resolution `numero` is still the one under way.
    bool RisoluzioneInCorso(int numero) const;
    // The decision's outcome: its record, the result message, the card
    // turned over and the points flying.
    void ApplicaEsito();
    // A move arrived before the resolution under way had finished (this
    // device's frames had fallen behind): its effects on the table come
    // first, at once, so that the move finds the table as the other device
    // left it.
    void CompletaRisoluzione();
    void RiportaSulTavolo(const std::vector<CardId>& coinvolte);
    // One falsetta point per card, flying from where each card lies.
    void CreaSegnaPuntiBuff(const std::vector<CardId>& carte, bool alGiocatoreLocale);
    void MostraRisultato(RispostaBluff risposta);
    void SetBluffButtonState(bool armato, bool visibile);
    bool SwitchArmato() const;
    void ChiudiRisoluzione();

    // custom_scripts_resume.cpp
    // Nothing in play changes the state but a call: what both devices can
    // compare after a lost link came back.
    bool StatoAssestato() const;
    // The match as this device holds it, one number per field, from the
    // master's side on both devices.
    std::vector<std::int32_t> Istantanea() const;
    engine::Coroutine ConfrontaDopoRipresa();
    // The two devices' states compared: a difference abandons the match.
    void EsitoConfronto(std::optional<std::size_t> differenza);

    // custom_scripts_calls.cpp
    void RegistraChiamate(net::CallSession& sessione);
    bool MittenteEIlMaster(int senderActor, std::string_view chiamata) const;
    // The match's master: the controller's owner.
    int attoreMaster() const;
    bool FlagMasterDelMittente(bool ismaster, int senderActor, std::string_view chiamata) const;
    std::optional<std::string> MotivoRifiutoRelay(CardId car, const std::optional<std::vector<CardId>>& presa,
                                                  bool ismastermove, bool falsetta, int senderActor) const;

    // Shared lookups; each throws std::runtime_error when the scene lacks
    // what it names, which the calling handler turns into an abandoned game.
    net::NetworkView& vista();
    CardsManager& tavolo() const;
    PositionManager& posizioni() const;
    CardProperties& carta(CardId id);
    engine::Vector3 ancora(const engine::Ref<engine::GameObject>& anchor, std::string_view nome) const;
    engine::Vector3 ancora(const std::vector<engine::Ref<engine::GameObject>>& anchors, std::size_t i,
                           std::string_view nome) const;
    engine::Vector3 slotTavolo(int slot) const;
    bool carteInizializzate() const;
    void initSeMancano();
    MatchSetup& setup() const;
    // Both devices (or the master against the bot) have announced ready.
    bool tuttiPronti() const;
    TurnClockPort* turnClock() const;
    void SetScritta(int id);
    // A handler failed: log it and leave the game.
    void Abbandona(std::string_view diagnostica, std::string_view dettaglio);

    engine::Ref<net::NetworkView> view_;
    std::unique_ptr<net::CallSession> sessione_;
    // Whose turn the last "ChangeTurn" gave, and whether the master has
    // relayed that turn's move yet; the relay checks both.
    std::optional<bool> turnoDelMaster_;
    bool mossaDelTurnoRelayata_ = false;
    // The turn given waits for the cards to settle before it shows.
    bool inizioTurnoInAttesa_ = false;
    // When the last turn showed, on the device's clock.
    double turnoMostratoAlle_ = -1.0e9;
    engine::CoroutineHandle attesaCarteFerme_;
    engine::CoroutineHandle attesaMassimaInizioTurno_;
    // The last move was a falsetta that still waits for its one decision;
    // the layer of it is the master client when layerIsMaster_.
    bool decisioneAttesa_ = false;
    bool layerIsMaster_ = false;
    // This device has sent its decision on the pending falsetta.
    bool decisioneInviata_ = false;
    // The last move's scopa check has run: its cards have settled. True
    // until the first move of the table.
    bool scopaControllata_ = true;
    // Where this game's records begin in the move log, from its opening
    // table on: the other device's log keeps the earlier games'.
    std::optional<std::size_t> inizioLog_;
    // The turn in which the last falsetta was laid; its decision is recorded under it.
    int turnoFalsetta_ = 0;
    // A decided falsetta from the accepted decision until the table is
    // released: what its resolution needs, fixed when the decision arrives,
    // and how far it has got. The end of the game waits for it, so that
    // cards coming back count in the sweep; a move arriving meanwhile
    // completes it first.
    struct Risoluzione {
        int numero = 0;
        bool fiducia = false;
        bool deciderIsMaster = false;
        std::vector<CardId> coinvolte;  // the played card, then the claim
        int turno = 0;
        bool esitoApplicato = false;
        bool carteTornate = false;
    };
    std::optional<Risoluzione> risoluzione_;
    int risoluzioniAvviate_ = 0;
};

}  // namespace scopa
