#include <deque>
#include <utility>

#include <gtest/gtest.h>

#include "match/bot_decisions.h"
#include "match/capture_options.h"
#include "match_fixture.h"

namespace scopa::testing {
namespace {

// Hands out scripted draws and fails on a draw of another range or one too
// many, so that a test also pins which numbers the bot draws, in what order.
class EstrazioniScritte {
public:
    struct Estrazione {
        int minimo, massimo, valore;
    };
    explicit EstrazioniScritte(std::vector<Estrazione> attese) : attese_(attese.begin(), attese.end()) {}
    ~EstrazioniScritte() { EXPECT_TRUE(attese_.empty()) << attese_.size() << " draws left over"; }

    EstrazioneBot funzione() {
        return [this](int minimo, int massimo) {
            if (attese_.empty()) {
                ADD_FAILURE() << "an unexpected draw from " << minimo << " to " << massimo;
                return minimo;
            }
            const Estrazione attesa = attese_.front();
            attese_.pop_front();
            EXPECT_EQ(std::pair(minimo, massimo), std::pair(attesa.minimo, attesa.massimo));
            return attesa.valore;
        };
    }

private:
    std::deque<Estrazione> attese_;
};

constexpr float kSempreLaMigliore = 100.0f;

TEST(BotMove, TwoSevensTieAndTheLaterOptionWins) {
    // The 3 of coins and the 4 of clubs; the seven of coins scores nothing
    // for being played.
    const std::vector<CardId> tavolo{3, 14};
    const std::vector<CardId> mano{7, 17};
    EXPECT_EQ(OpzioniDiPresa(mano, tavolo).punteggi, (std::vector<int>{23, 23}));
    EstrazioniScritte estrazioni({{0, 99, 99}});
    const MossaBot mossa = ScegliMossaBot(mano, tavolo, false, kSempreLaMigliore, estrazioni.funzione());
    EXPECT_EQ(mossa.carta, 17);
    EXPECT_EQ(mossa.presa, (std::vector<CardId>{14, 3}));
}

TEST(BotMove, ALoneSevenOfCoinsSweptScores127) {
    const std::vector<CardId> tavolo{7};
    EXPECT_EQ(OpzioniDiPresa(std::vector<CardId>{27}, tavolo).punteggi, (std::vector<int>{127}));
}

TEST(BotMove, AnEmptyTableLaysTheFirstCardAndNeverBluffs) {
    // In the falsetta mode the two first draws would cover the card and
    // claim a set; with nothing on the table neither happens.
    EstrazioniScritte estrazioni({{1, 100, 1}, {1, 100, 1}});
    const MossaBot mossa = ScegliMossaBot(std::vector<CardId>{5, 16}, {}, true, 50.0f, estrazioni.funzione());
    EXPECT_EQ(mossa.carta, 5);
    EXPECT_FALSE(mossa.presa.has_value());
    EXPECT_FALSE(mossa.falsetta);
}

struct CasoAbilita {
    int estratto;
    CardId giocata;
};

class BotSkill : public ::testing::TestWithParam<CasoAbilita> {};

TEST_P(BotSkill, ASkillOf80KeepsTheBestOnlyOnDrawsBelow80) {
    // Options: the 2 of clubs takes the 2 of coins (2), the 5 of swords
    // sweeps both (2 + 20). A random pick (scripted to option 0) may miss.
    const std::vector<CardId> tavolo{2, 13};
    const std::vector<CardId> mano{12, 35};
    std::vector<EstrazioniScritte::Estrazione> attese{{0, 99, GetParam().estratto}};
    if (GetParam().estratto >= 80) attese.push_back({0, 1, 0});
    EstrazioniScritte estrazioni(attese);
    EXPECT_EQ(ScegliMossaBot(mano, tavolo, false, 80.0f, estrazioni.funzione()).carta, GetParam().giocata);
}

INSTANTIATE_TEST_SUITE_P(Draws, BotSkill,
                         ::testing::Values(CasoAbilita{0, 35}, CasoAbilita{79, 35}, CasoAbilita{80, 12},
                                           CasoAbilita{99, 12}));

TEST(BotMove, APureFalsettaClaimsFromTheFirstTableCardWhateverItPlays) {
    // a 50 (not covered by itself), b 10: a pure falsetta. The 6 of clubs
    // joins on 61, the 3 of cups would pass 10, the ace of swords stays out
    // on 60.
    const std::vector<CardId> tavolo{4, 16, 23, 31};
    EstrazioniScritte estrazioni({{1, 100, 50}, {1, 100, 10}, {0, 100, 61}, {0, 100, 99}, {0, 100, 60}});
    const MossaBot mossa = ScegliMossaBot(std::vector<CardId>{9, 40}, tavolo, true, 50.0f, estrazioni.funzione());
    EXPECT_EQ(mossa.carta, 9);
    EXPECT_EQ(mossa.presa, (std::vector<CardId>{4, 16}));
    EXPECT_TRUE(mossa.falsetta);
}

TEST(BotMove, AGenuineCaptureIsCoveredAbove35) {
    const std::vector<CardId> tavolo{5};
    for (const auto& [d, coperta] : {std::pair{35, false}, std::pair{36, true}}) {
        EstrazioniScritte estrazioni({{1, 100, 99}, {1, 100, 99}, {0, 99, 0}, {0, 100, d}});
        const MossaBot mossa = ScegliMossaBot(std::vector<CardId>{15}, tavolo, true, 50.0f, estrazioni.funzione());
        EXPECT_EQ(mossa.presa, (std::vector<CardId>{5}));
        EXPECT_EQ(mossa.falsetta, coperta) << d;
    }
}

TEST(BotTrust, AfterThreeTrustsTheNextDecisionIsAChallenge) {
    int fidato = 0;
    // Trust, trust, a challenge by chance (the count stays), trust, then the
    // forced challenge whatever the draw, and the count restarts.
    const std::vector<std::pair<int, bool>> decisioni{{51, true}, {99, true}, {50, false}, {70, true}, {99, false},
                                                      {51, true}};
    const std::vector<int> conteggi{1, 2, 2, 3, 0, 1};
    for (std::size_t i = 0; i < decisioni.size(); ++i) {
        EXPECT_EQ(BotSiFida(fidato, decisioni[i].first), decisioni[i].second) << i;
        EXPECT_EQ(fidato, conteggi[i]) << i;
    }
}

// The bot's thinking time in a bot game, measured from each turn message
// to its move, over a whole game in which the local player plays at once.
// A turn given while a deal is still flying in shows once the cards have
// settled, and the bot then waits at least its shortest time more.
struct CasoRitardo {
    std::uint64_t seme;
    bool botApre;
};

void PrintTo(const CasoRitardo& caso, std::ostream* out) { *out << (caso.botApre ? "bot leads" : "local leads"); }

class BotDelay : public MatchTest, public ::testing::WithParamInterface<CasoRitardo> {};

TEST_P(BotDelay, TheBotThinksLongerOnlyBeforeOpeningAHandItLeads) {
    MatchPeer& master = match.addPeer("master", GetParam().seme);
    ASSERT_TRUE(match.seatBot(master));
    master.cs().SendReady();

    int turnoVisto = 0;
    double inizioTurno = 0.0;
    double turnoMostrato = 0.0;
    std::size_t orologiAvviati = 0;
    std::size_t carteBot = 0;
    int mano = 0;
    bool apreLaMano = false;
    const double margine = 2 * kFrame;
    ASSERT_TRUE(match.runUntil(
        [&] {
            const CardsManager& stato = master.stato();
            if (master.turno() != turnoVisto) {
                turnoVisto = master.turno();
                inizioTurno = match.now();
                // A hand is opened by whoever plays with both hands full.
                apreLaMano = stato.CarteOpponent.size() == 3 && stato.CarteMaster.size() == 3;
                if (apreLaMano) ++mano;
            }
            const auto avviati = static_cast<std::size_t>(
                std::ranges::count(master.clock.calls, std::string("StartCronometro suo")));
            if (avviati > orologiAvviati) turnoMostrato = match.now() - inizioTurno;
            orologiAvviati = avviati;
            if (stato.CarteOpponent.size() < carteBot) {
                const double attesa = match.now() - inizioTurno;
                const double extra = apreLaMano ? (mano == 1 ? 4.0 : 2.0) : 0.0;
                EXPECT_GE(attesa, 0.6 + extra - margine) << "hand " << mano;
                EXPECT_GE(attesa, turnoMostrato + 0.6 - margine) << "hand " << mano;
                EXPECT_LE(attesa, std::max(1.0 + extra, turnoMostrato + 0.6) + margine) << "hand " << mano;
            }
            carteBot = stato.CarteOpponent.size();
            if (master.turno() > 0 && !stato.CarteMaster.empty() && master.sceltaAperta()) master.giocaPrimaCarta();
            return master.table.endGamePanel->activeSelf();
        },
        64 * 60 * 10));
    EXPECT_EQ(!master.cs().chiInizia, GetParam().botApre);
    EXPECT_EQ(mano, 6);
}

// Seed 1 deals a game the bot leads, seed 7 one the local player leads.
INSTANTIATE_TEST_SUITE_P(Leads, BotDelay, ::testing::Values(CasoRitardo{1, true}, CasoRitardo{7, false}));

TEST_F(MatchTest, InABotGameTheBotAnswersTheLocalFalsetta) {
    MatchPeer& master = match.addPeer("master", 5);
    master.setup().IsScopaFalsetta = true;
    ASSERT_TRUE(match.seatBot(master));
    ASSERT_TRUE(match.startGame());
    prepara(master, {26, 9}, {2, 13}, {19, 29});
    master.cs().sessione().send("ChangeTurn", net::RpcTarget::All, true);
    match.tick();
    master.table.falsetta->SwithchFalsetta();
    for (const CardId c : {26, 2, 13}) master.cs().SelezionataCarta(c);
    master.table.falsetta->ConfirmBluff(true);
    ASSERT_EQ(master.cs().CalledBluff, FalsettaPendente::AttesaRisposta);
    const double laid = match.now();
    ASSERT_TRUE(match.runUntil([&] { return master.cs().CalledBluff == FalsettaPendente::Nessuna; }));
    EXPECT_GE(match.now() - laid, 1.1);
    EXPECT_LE(match.now() - laid, 5.5 + 2 * kFrame);
    const std::string esito = master.table.ui->testoRisultatoBluff->text;
    EXPECT_TRUE(esito == "L'avversario si è fidato" ||
                esito == "L'avversario non si fida, la carta era falsetta, carte su tavolo e PUNTI A LUI")
        << esito;
}

}  // namespace
}  // namespace scopa::testing
