#include <gtest/gtest.h>

#include "match_fixture.h"
#include "match/match_hooks.h"
#include "rules/move_log.h"
#include "table/card_size.h"
#include "table/next_turn_wait.h"

namespace scopa::testing {
namespace {

using net::RpcTarget;

// Table: the 2 of coins and the 3 of clubs. The master lays the 5 of cups
// (a true claim on both, and a sweep) or the 6 of cups (a false one).
const std::vector<CardId> kTavolo{2, 13};
constexpr CardId kCinque = 25;
constexpr CardId kSei = 26;

// A point reaching its counters `attesa` seconds after it was set off.
engine::Coroutine arrivaDopo(CardsManager& stato, double attesa, bool locale, int punti, bool scopa) {
    co_await engine::WaitSeconds{attesa};
    stato.AccreditaPunti(punti, locale, scopa);
}

class Falsetta : public MatchTest {
protected:
    void SetUp() override {
        master.setup().IsScopaFalsetta = true;
        guest.setup().IsScopaFalsetta = true;
        ASSERT_TRUE(match.seatOnline(master, guest));
        ASSERT_TRUE(match.startGame());
    }

    // Both devices in one position, each from its own side, on the master's
    // turn as the master gives it.
    void prepara(std::vector<CardId> manoMaster, std::vector<CardId> tavolo, std::vector<CardId> manoOspite,
                 Resto resto = Resto::Mazzo) {
        MatchTest::prepara(master, manoMaster, tavolo, manoOspite, resto);
        MatchTest::prepara(guest, manoOspite, tavolo, manoMaster, resto);
        master.cs().sessione().send("ChangeTurn", RpcTarget::All, true);
        ASSERT_TRUE(match.runUntil([&] { return guest.turno() == master.turno(); }));
    }

    // What a player's taps do: arm the switch, tap the hand card, then the
    // claimed table cards, and confirm.
    static void calaFalsetta(MatchPeer& peer, CardId carta, const std::vector<CardId>& claim) {
        peer.table.falsetta->SwithchFalsetta();
        peer.cs().SelezionataCarta(carta);
        for (const CardId c : claim) peer.cs().SelezionataCarta(c);
        if (peer.cs().StatoFalsetta == FaseFalsetta::SceltaClaim) peer.table.falsetta->ConfirmBluff(true);
    }

    static std::string messaggio(MatchPeer& peer) { return peer.table.ui->testoRisultatoBluff->text; }

    static int contaRecord(MatchPeer& peer, idMossa tipo) {
        const auto& log = constantVariables(peer.device).ListaMosse;
        return static_cast<int>(std::ranges::count_if(log, [tipo](const ConstantMoves& m) { return m.idMossa == tipo; }));
    }

    bool decisioneAttesaSu(MatchPeer& peer) { return peer.cs().CalledBluff == FalsettaPendente::DaDecidere; }

    MatchPeer& master = match.addPeer("master", 31);
    MatchPeer& guest = match.addPeer("guest", 32);
};

struct CasoRisoluzione {
    const char* nome;
    CardId giocata;
    bool fiducia;
    std::string messaggioChiCala;
    std::string messaggioChiDecide;
    int puntiChiCala;
    int puntiChiDecide;
    int scopaChiCala;
    std::vector<CardId> tavoloDopo;
};

void PrintTo(const CasoRisoluzione& caso, std::ostream* out) { *out << caso.nome; }

class Risoluzione : public Falsetta, public ::testing::WithParamInterface<CasoRisoluzione> {};

TEST_P(Risoluzione, BothDevicesResolveAlike) {
    const CasoRisoluzione& caso = GetParam();
    prepara({caso.giocata, 9}, kTavolo, {19, 29});
    calaFalsetta(master, caso.giocata, kTavolo);
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(guest) && guest.stato().ScopaPrenota != 0; }));
    EXPECT_EQ(master.stato().ScopaPrenota, CardsManager::kPresaMaster) << "the sweep is only reserved";
    EXPECT_EQ(guest.stato().ScopaPrenota, CardsManager::kPresaOpponent);
    EXPECT_TRUE(guest.table.ui->BottoneOkCarte->activeSelf());
    EXPECT_FALSE(master.table.ui->BottoneOkCarte->activeSelf()) << "the layer does not answer";
    EXPECT_EQ(master.table.carta(caso.giocata).Angledestination, engine::eulerToQuaternion(FacciaSotto));

    match.seconds(1.0);
    guest.table.falsetta->SetConfirmCards(caso.fiducia);
    EXPECT_FALSE(guest.table.ui->BottoneOkCarte->activeSelf());
    // The next turn is the guest's once the falsetta is settled.
    ASSERT_TRUE(match.runUntil([&] {
        return guest.sceltaAperta() && CardProperties::NessunaCartaInMovimento(master.device) &&
               CardProperties::NessunaCartaInMovimento(guest.device);
    }));
    match.seconds(3.0);  // the last points land

    EXPECT_EQ(messaggio(master), caso.messaggioChiCala);
    EXPECT_EQ(messaggio(guest), caso.messaggioChiDecide);
    const CardsManager& m = master.stato();
    const CardsManager& g = guest.stato();
    EXPECT_EQ(m.PuntiBluffMaster, caso.puntiChiCala);
    EXPECT_EQ(m.PuntiBluffOpponent, caso.puntiChiDecide);
    EXPECT_EQ(g.PuntiBluffOpponent, caso.puntiChiCala);
    EXPECT_EQ(g.PuntiBluffMaster, caso.puntiChiDecide);
    EXPECT_EQ(m.ScopeMaster, caso.scopaChiCala);
    EXPECT_EQ(g.ScopeOpponent, caso.scopaChiCala);
    EXPECT_EQ(m.ScopaPrenota + g.ScopaPrenota, 0);
    EXPECT_EQ(m.CarteTavolo, caso.tavoloDopo);
    EXPECT_EQ(g.CarteTavolo, caso.tavoloDopo);
    EXPECT_EQ(m.VinteCarteMaster, g.VinteCarteOpponent);
    EXPECT_EQ(m.LastPresa, CardsManager::kPresaMaster);
    EXPECT_EQ(g.LastPresa, CardsManager::kPresaOpponent);
    for (const CardId c : caso.tavoloDopo) {
        EXPECT_EQ(master.table.carta(c).transform().position().y, 0.0f) << "card " << c << " lies in a table slot";
    }
    const auto& logMaster = constantVariables(master.device).ListaMosse;
    const auto& logOspite = constantVariables(guest.device).ListaMosse;
    ASSERT_GE(logMaster.size(), 2u);
    EXPECT_EQ(logMaster.back().idMossa, logOspite.back().idMossa);
    EXPECT_FALSE(logMaster.back().IsMyMove) << "the decision is the decider's record";
    EXPECT_TRUE(logOspite.back().IsMyMove);
    EXPECT_EQ(logMaster.back().ListaCarte, (std::vector<CardId>{caso.giocata, 2, 13}));
}

const std::string kFidato = "L'avversario si è fidato";
INSTANTIATE_TEST_SUITE_P(
    Esiti, Risoluzione,
    ::testing::Values(
        CasoRisoluzione{"TrueClaimTrusted", kCinque, true, kFidato, "", 0, 0, 1, {}},
        CasoRisoluzione{"TrueClaimChallenged", kCinque, false,
                        "L'avversario non si fida, la carta NON era falsetta, PUNTI E CARTE A TE",
                        "La carta NON era falsetta, PUNTI E CARTE ALL'AVVERSARIO", 3, 0, 1, {}},
        CasoRisoluzione{"FalseClaimTrusted", kSei, true, kFidato, "", 0, 0, 1, {}},
        CasoRisoluzione{"FalseClaimCaught", kSei, false,
                        "L'avversario non si fida, la carta era falsetta, carte su tavolo e PUNTI A LUI",
                        "La carta era falsetta, carte sul tavolo e PUNTI A TE", 0, 3, 0, {kSei, 2, 13}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// A challenged falsetta's points show just above the cards they come from,
// so that the card turned over stays in sight, and its scopa point below.
TEST_F(Falsetta, AChallengesPointsShowClearOfTheCardTurnedOver) {
    struct Partenza {
        engine::Vector3 da;
        bool scopa;
    };
    std::vector<Partenza> partenze;
    guest.device.statics<MatchHooks>().PartiAnimPunto = [&partenze](float, engine::Vector3 da, bool, int, bool scopa) {
        partenze.push_back({da, scopa});
    };
    prepara({kCinque, 9}, kTavolo, {19, 29});
    calaFalsetta(master, kCinque, kTavolo);
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(guest); }));
    guest.table.falsetta->SetConfirmCards(false);
    ASSERT_TRUE(match.runUntil([&] { return partenze.size() == 4; }));
    const engine::Vector3 girata = guest.table.carta(kCinque).transform().position();
    int sopra = 0;
    for (const Partenza& p : partenze) {
        if (p.scopa) {
            EXPECT_LT(p.da.z, girata.z - kAltezzaCarta / 2.0f) << "the scopa point, below the played card";
        } else {
            EXPECT_GT(p.da.z, girata.z + kAltezzaCarta / 2.0f) << "a falsetta point, above its card";
            ++sopra;
        }
    }
    EXPECT_EQ(sopra, 3);
}

// The decider's device resolves at once; the other hears the decision and the
// next turn message together when it has fallen behind, and must still record
// the decision under the falsetta's turn, as the decider did.
TEST_F(Falsetta, ADecisionHeardWithTheNextTurnIsRecordedUnderTheFalsettasTurn) {
    prepara({19, 29}, kTavolo, {kCinque, 9});
    master.cs().sessione().send("ChangeTurn", RpcTarget::All, false);
    ASSERT_TRUE(match.runUntil([&] { return guest.turno() == master.turno() && guest.sceltaAperta(); }));
    calaFalsetta(guest, kCinque, kTavolo);
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(master); }));
    const int turnoFalsetta = master.turno();

    master.table.falsetta->SetConfirmCards(true);
    // Only the master runs on: the guest is busy elsewhere until the next
    // turn has been announced.
    constexpr double kFrame = 1.0 / 64.0;
    for (int frame = 0; frame < 64 * 30 && master.turno() == turnoFalsetta; ++frame) master.device.step(kFrame);
    ASSERT_EQ(master.turno(), turnoFalsetta + 1);
    ASSERT_TRUE(match.runUntil([&] { return guest.turno() == master.turno(); }));
    match.seconds(1.0);

    const auto decisione = [](MatchPeer& peer) {
        const auto& log = constantVariables(peer.device).ListaMosse;
        const auto it = std::ranges::find_if(log.rbegin(), log.rend(),
                                             [](const ConstantMoves& m) { return m.idMossa == idMossa::ConfermaNegativa; });
        return it == log.rend() ? -1 : it->turno;
    };
    EXPECT_EQ(decisione(master), turnoFalsetta);
    EXPECT_EQ(decisione(guest), turnoFalsetta);
}

// A guest whose frames stop after laying a falsetta hears, in one frame, the
// challenge that catches it, the next turn and the master's capture of a
// card that the caught falsetta put back on the table. The resolution must
// have put it back there first, or the guest keeps a card the master took.
TEST_F(Falsetta, AMoveHeardWithTheDecisionBeforeItIsCarriedOutOnTheTableTheResolutionLeft) {
    // 22 is a two, 21 and 11 aces: the guest's 22 claiming the ace 21 is false.
    prepara({11, 9}, {21, 15}, {22, 38});
    master.cs().sessione().send("ChangeTurn", RpcTarget::All, false);
    ASSERT_TRUE(match.runUntil([&] { return guest.turno() == master.turno() && guest.sceltaAperta(); }));
    calaFalsetta(guest, 22, {21});

    for (int frame = 0; frame < 64 * 10 && !decisioneAttesaSu(master); ++frame) master.device.step(kFrame);
    ASSERT_TRUE(decisioneAttesaSu(master));
    master.table.falsetta->SetConfirmCards(false);
    for (int frame = 0; frame < 64 * 30 && !master.sceltaAperta(); ++frame) master.device.step(kFrame);
    ASSERT_TRUE(master.sceltaAperta());
    ASSERT_EQ(master.stato().CarteTavolo, (std::vector<CardId>{15, 22, 21}));
    master.cs().SelezionataCarta(11);
    ASSERT_EQ(master.stato().CarteTavolo, (std::vector<CardId>{15, 22}));
    match.seconds(6.0);

    EXPECT_EQ(guest.stato().CarteTavolo, master.stato().CarteTavolo);
    EXPECT_EQ(guest.stato().VinteCarteMaster, master.stato().VinteCarteOpponent);
    EXPECT_EQ(guest.stato().VinteCarteOpponent, master.stato().VinteCarteMaster);
    EXPECT_EQ(guest.stato().PuntiBluffOpponent, master.stato().PuntiBluffMaster);
    EXPECT_EQ(guest.stato().PuntiBluffOpponent, 2);
    EXPECT_EQ(contaRecord(guest, idMossa::ConfermaNegativa), 1);
    EXPECT_EQ(master.exit.calls + guest.exit.calls, 0);
}

// The same with the turn alone: the guest turns over the master's false
// falsetta and then stands still while the master resolves it and gives the
// guest the turn. When the guest's turn begins, the cards must be back on
// its table, as they are on the master's, for it to play on.
TEST_F(Falsetta, ATurnHeardBeforeTheResolutionEndsBeginsOnTheTableTheResolutionLeft) {
    prepara({22, 9}, {21, 15}, {11, 38});
    calaFalsetta(master, 22, {21});
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(guest); }));
    guest.table.falsetta->SetConfirmCards(false);
    const int turnoFalsetta = master.turno();
    for (int frame = 0; frame < 64 * 30 && master.turno() == turnoFalsetta; ++frame) master.device.step(kFrame);
    ASSERT_EQ(master.stato().CarteTavolo, (std::vector<CardId>{15, 22, 21}));

    // One frame covers the whole stop, as after a minimised window.
    guest.device.step(master.device.time().time - guest.device.time().time);
    ASSERT_EQ(guest.turno(), master.turno());
    EXPECT_EQ(guest.stato().CarteTavolo, master.stato().CarteTavolo);
    match.seconds(3.0);
    EXPECT_EQ(guest.stato().CarteTavolo, master.stato().CarteTavolo);
    EXPECT_EQ(guest.stato().VinteCarteOpponent, master.stato().VinteCarteMaster);
    EXPECT_EQ(master.exit.calls + guest.exit.calls, 0);
}

// The master lays a sweeping falsetta and, its next-turn wait over, gives
// the guest the turn; the guest, whose frames stood still all that time,
// hears the falsetta and the turn in one frame and plays at once. Its
// answer time is over: it trusts before its turn begins, so that every
// device hears the trust before the guest's move and books the reserved
// scopa alike.
TEST_F(Falsetta, ADeciderWhoseAnswerTimeRanOutWhileItLaggedTrustsBeforeItsTurn) {
    prepara({kCinque, 9}, kTavolo, {19, 29});
    calaFalsetta(master, kCinque, kTavolo);
    const int turnoFalsetta = master.turno();
    for (int frame = 0; frame < 64 * 30 && master.turno() == turnoFalsetta; ++frame) master.device.step(kFrame);
    ASSERT_EQ(master.turno(), turnoFalsetta + 1);

    guest.device.step(master.device.time().time - guest.device.time().time);
    ASSERT_EQ(guest.turno(), master.turno());
    ASSERT_TRUE(match.runUntil([&] { return guest.sceltaAperta(); }));
    guest.cs().SelezionataCarta(19);
    match.seconds(30.0);

    for (MatchPeer* peer : {&master, &guest}) {
        EXPECT_EQ(contaRecord(*peer, idMossa::ConfermaNegativa), 1) << peer->device.name();
        EXPECT_EQ(constantVariables(peer->device).ListaMosse.size(), 3u) << peer->device.name();
    }
    EXPECT_EQ(master.stato().ScopeMaster, 1);
    EXPECT_EQ(guest.stato().ScopeOpponent, 1);
    EXPECT_EQ(master.exit.calls + guest.exit.calls, 0);
}

// A falsetta caught on the last play wins its points as they reach the
// score: points that fly slowly on one device (a slow machine, a stalled
// window) must still count in that device's results, as on the other.
TEST_F(Falsetta, PointsStillFlyingWhenTheLastPlayIsResolvedCountInTheResults) {
    prepara({22}, {21, 15}, {}, Resto::PilaAvversario);
    // The guest's points take eight seconds to reach its counters.
    guest.device.statics<MatchHooks>().PartiAnimPunto = [this](float ritardo, engine::Vector3, bool locale, int punti,
                                                               bool scopa) {
        CardsManager& stato = guest.stato();
        ++stato.PuntiInArrivo;
        stato.StartCoroutine(arrivaDopo(stato, ritardo + 8.0, locale, punti, scopa));
    };
    calaFalsetta(master, 22, {21});
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(guest); }));
    guest.table.falsetta->SetConfirmCards(false);
    ASSERT_TRUE(match.runUntil(
        [&] { return master.table.endGamePanel->activeSelf() && guest.table.endGamePanel->activeSelf(); }, 64 * 30));

    EXPECT_EQ(master.stato().PuntiBluffOpponent, 2);
    EXPECT_EQ(guest.stato().PuntiBluffMaster, 2) << "counted before its points arrived";
    EXPECT_EQ(master.exit.calls + guest.exit.calls, 0);
}

TEST_F(Falsetta, AClaimPassingTenIsClearedAtTheCardThatPassesIt) {
    prepara({kCinque, 9}, {5, 8, 3}, {19, 29});
    master.table.falsetta->SwithchFalsetta();
    EXPECT_TRUE(master.table.falsetta->falsettaNextCall);
    master.table.falsetta->SwithchFalsetta();
    EXPECT_TRUE(master.table.falsetta->falsettaNextCall) << "an armed switch takes no press";
    master.cs().SelezionataCarta(kCinque);
    master.cs().SelezionataCarta(5);
    EXPECT_EQ(master.cs().StatoFalsetta, FaseFalsetta::SceltaClaim);
    EXPECT_TRUE(master.table.ui->ButtonConfirmBluff->activeSelf());
    master.cs().SelezionataCarta(3);  // 8: still a claim
    EXPECT_EQ(master.cs().statoGioco, StatoGioco::SceltaCarteTavolo);

    master.cs().SelezionataCarta(8);  // 16
    EXPECT_EQ(master.cs().statoGioco, StatoGioco::SceltaCarta);
    EXPECT_EQ(master.cs().StatoFalsetta, FaseFalsetta::Normale);
    EXPECT_FALSE(master.table.ui->ButtonConfirmBluff->activeSelf());
    EXPECT_TRUE(master.table.ui->ButtonBluffa->activeSelf());
    EXPECT_FALSE(master.table.falsetta->falsettaNextCall);
    for (const CardId c : {5, 8, 3}) {
        EXPECT_EQ(master.table.carta(c).AttivaAnimazioneSelezione, AnimazioneSelezione::Nessuna);
    }
    match.seconds(0.5);
    EXPECT_TRUE(guest.stato().CarteOpponent.size() == 2) << "nothing was laid";
}

TEST_F(Falsetta, WithOneTableCardTheClaimIsLaidAtOnce) {
    prepara({kCinque, 9}, {4}, {19, 29});
    master.table.falsetta->SwithchFalsetta();
    master.cs().SelezionataCarta(kCinque);
    EXPECT_EQ(master.cs().statoGioco, StatoGioco::MossaInviata);
    EXPECT_FALSE(master.table.ui->ButtonConfirmBluff->activeSelf());
    EXPECT_FALSE(master.table.ui->ButtonBluffa->activeSelf());
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(guest); }));
    EXPECT_EQ(guest.cs().CartABluff, kCinque);
    EXPECT_EQ(guest.cs().CartEBluff, (std::vector<CardId>{4}));
}

TEST_F(Falsetta, SilenceTrustsSixteenSecondsIntoTheNextTurnWait) {
    prepara({kSei, 9}, kTavolo, {19, 29});
    calaFalsetta(master, kSei, kTavolo);
    float& attesa = guest.device.statics<NextTurnWait>().sNextTurn;
    ASSERT_TRUE(match.runUntil([&] { return attesa > 19.0f; }));
    const double inizio = match.now();
    const auto decisioni = [&] {
        return std::ranges::count_if(match.journal, [](const WireCall& c) { return c.name == "RiceviOk"; });
    };
    ASSERT_TRUE(match.runUntil([&] { return decisioni() > 0; }, 64 * 30));
    EXPECT_NEAR(match.now() - inizio, 16.0, 2 * kFrame);
    const WireCall& ok = *std::ranges::find_if(match.journal, [](const WireCall& c) { return c.name == "RiceviOk"; });
    EXPECT_EQ(ok.device, "guest");
    EXPECT_TRUE(std::get<bool>(ok.args.at(0))) << "silence trusts";
    EXPECT_FALSE(std::get<bool>(ok.args.at(1)));

    // Trusted: the cards go to the layer's pile at once.
    const engine::Vector3 pila = master.table.positions->PosVinteMaster->transform().position();
    match.seconds(0.25);
    EXPECT_EQ(master.table.carta(kSei).destination, pila);
    EXPECT_EQ(messaggio(master), "L'avversario si è fidato");
    EXPECT_EQ(decisioni(), 1);
}

TEST_F(Falsetta, ACaughtFalsettaOnTheLastPlayHoldsTheResultsAndStaysTheLayersLastCapture) {
    prepara({kSei}, kTavolo, {}, Resto::PilaAvversario);
    calaFalsetta(master, kSei, kTavolo);
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(guest); }));
    // No automatic trust on the last play: the results wait for the answer.
    match.seconds(25.0);
    EXPECT_FALSE(master.table.endGamePanel->activeSelf());
    EXPECT_FALSE(guest.table.endGamePanel->activeSelf());
    guest.cs().SendCardsSeen(false, false);

    ASSERT_TRUE(match.runUntil(
        [&] { return master.table.endGamePanel->activeSelf() && guest.table.endGamePanel->activeSelf(); }));
    for (const CardId c : {kSei, 2, 13}) {
        EXPECT_EQ(std::ranges::count(master.stato().VinteCarteMaster, c), 1) << c;
        EXPECT_EQ(std::ranges::count(guest.stato().VinteCarteOpponent, c), 1) << c;
    }
    EXPECT_TRUE(master.stato().CarteTavolo.empty());
    EXPECT_TRUE(guest.stato().CarteTavolo.empty());
    EXPECT_EQ(master.stato().PuntiBluffOpponent, 3);
    EXPECT_EQ(constantVariables(master.device).ListaMosse.back().idMossa, idMossa::LastMove);
    EXPECT_TRUE(constantVariables(master.device).ListaMosse.back().IsMyMove);
}

TEST_F(Falsetta, OnlyTheDecidersFirstDecisionIsActedOn) {
    prepara({kSei, 9}, kTavolo, {19, 29});
    // Nothing pending yet: a decision changes nothing.
    guest.cs().sessione().send("RiceviOk", RpcTarget::All, false, false);
    match.seconds(0.5);
    calaFalsetta(master, kSei, kTavolo);
    ASSERT_TRUE(match.runUntil([&] { return decisioneAttesaSu(guest); }));
    // The layer answering its own falsetta, and the layer posing as the
    // decider, are both refused.
    master.cs().sessione().send("RiceviOk", RpcTarget::All, false, true);
    master.cs().sessione().send("RiceviOk", RpcTarget::All, false, false);
    match.seconds(0.5);
    EXPECT_TRUE(decisioneAttesaSu(guest));
    EXPECT_EQ(contaRecord(master, idMossa::ConfermaNegativa) + contaRecord(guest, idMossa::ConfermaNegativa), 0);

    guest.table.falsetta->SetConfirmCards(true);
    guest.table.falsetta->SetConfirmCards(false);
    guest.cs().sessione().send("RiceviOk", RpcTarget::All, false, false);
    ASSERT_TRUE(match.runUntil([&] { return guest.sceltaAperta(); }));
    match.seconds(3.0);
    for (MatchPeer* peer : {&master, &guest}) {
        EXPECT_EQ(contaRecord(*peer, idMossa::ConfermaNegativa), 1);
        EXPECT_EQ(peer->stato().PuntiBluffMaster + peer->stato().PuntiBluffOpponent, 0) << "trusted, not challenged";
        EXPECT_TRUE(peer->stato().CarteTavolo.empty());
    }
}

}  // namespace
}  // namespace scopa::testing
