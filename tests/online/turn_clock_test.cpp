/*
 * Plays two devices to a dealt table and checks the turn clock from both sides. SetUp sorts the
 * players into the one on turn and the one waiting, and each test then steps virtual frames of
 * 1/64 s and reads the clock's elapsed time, texts and forced-move count. The tests cover a turn
 * that runs out, an opponent that stops stepping, a clock held by a panel, and a tap that plays a
 * card.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/camera_view.h"
#include "online_fixture.h"
#include "table/card_properties.h"

namespace scopa::testing {
namespace {

using ::testing::ElementsAreArray;

// Two players at the dealt table, with the first turn given; `diTurno` is
// the one whose own clock runs.
class TurnClockTest : public OnlineTest {
protected:
    void SetUp() override {
        // The fixture owns each player through a unique_ptr, so this pointer stays valid when
        // adding the second player grows the vector.
        marco_ = &aggiungi("Marco");
        luca_ = &aggiungi("Luca");
        portaAlTavolo(*marco_, casuale(false), *luca_, casuale(false));
        aspettaPrimoTurno(*marco_, *luca_);
        // Either player may be given the first turn, so the roles are read from the clock and not
        // assumed from the order of joining.
        const bool toccaAMarco = marco_->orologio()->IsMyTurnToCunt == OrologioAttivo::Mio;
        diTurno = toccaAMarco ? marco_ : luca_;
        inAttesa = toccaAMarco ? luca_ : marco_;
        ASSERT_EQ(inAttesa->orologio()->IsMyTurnToCunt, OrologioAttivo::Avversario);
    }

    // Index 0 is the device's own countdown and 1 the opponent's. The reference follows the live
    // text, so a test that compares across frames must copy it.
    const std::string& testo(Giocatore& g, int indice) { return g.orologio()->TestiContatoriTempo[indice]->text; }

    Giocatore* diTurno = nullptr;
    Giocatore* inAttesa = nullptr;

private:
    Giocatore* marco_ = nullptr;
    Giocatore* luca_ = nullptr;
};

TEST_F(TurnClockTest, TheOwnClockCountsDownAndPlaysForThePlayerOnTheFrameTheTurnEnds) {
    ManagerPointer& orologio = *diTurno->orologio();
    // Holds each distinct text once, in order of appearance, so a skipped or repeated second shows
    // up as a mismatch with the list from 29 to 0.
    std::vector<std::string> mostrati;
    // Up to the last frame before the turn ends.
    while (orologio.ContaTurno < orologio.TimeTurno - 1.5 * kFrame) {
        if (mostrati.empty() || mostrati.back() != testo(*diTurno, 0)) mostrati.push_back(testo(*diTurno, 0));
        tick();
    }
    std::vector<std::string> attesi;
    for (int s = 29; s >= 0; --s) attesi.push_back(std::to_string(s));
    EXPECT_THAT(mostrati, ElementsAreArray(attesi));
    EXPECT_EQ(orologio.MosseAuto, 0);
    EXPECT_TRUE(orologio.ImmaginiContatoriTempo[0]->gameObject().activeSelf());
    // One frame of the 30-second turn is left here, so the ring is filled to (1/64)/30, about
    // 0.0005.
    EXPECT_NEAR(orologio.ImmaginiContatoriTempo[0]->fillAmount(), kFrame / 30.0, 1e-6);

    tick();
    EXPECT_EQ(orologio.MosseAuto, 1);
    EXPECT_EQ(orologio.IsMyTurnToCunt, OrologioAttivo::Nessuno);
    EXPECT_EQ(testo(*diTurno, 0), "");
    // The bot's choice is played for the player, and the turn passes.
    ASSERT_TRUE(finche([&] { return diTurno->tavolo()->CarteMaster.size() == 2; }, 2.0));
    ASSERT_TRUE(finche([&] { return inAttesa->orologio()->IsMyTurnToCunt == OrologioAttivo::Mio; }, 5.0));
    EXPECT_EQ(diTurno->scena(), kMatchTableScene);
}

// The silent device is not stepped while the shared clock goes on. With a 30-second turn, 75.5 is
// 45.5 seconds over and still counts as 45 whole ones; at 76 the 46th is complete and the device
// gives up.
TEST_F(TurnClockTest, ASilentOpponentIsGivenUpOnlyOnceFortyFiveWholeSecondsPastTheTurn) {
    ManagerPointer& orologio = *inAttesa->orologio();
    const std::vector<Giocatore*> silenzioso{diTurno};
    ASSERT_TRUE(finche([&] { return orologio.ContaTurno >= 75.5f; }, 80.0, silenzioso));
    // Exact equality holds because multiples of 1/64 add up without rounding in a float.
    EXPECT_EQ(orologio.ContaTurno, 75.5f);
    EXPECT_EQ(testo(*inAttesa, 1), "0");
    EXPECT_EQ(inAttesa->motivoSalvato(), 0);
    EXPECT_EQ(inAttesa->scena(), kMatchTableScene);

    ASSERT_TRUE(finche([&] { return orologio.ContaTurno >= 76.0f; }, 1.0, silenzioso));
    EXPECT_EQ(inAttesa->motivoSalvato(), 1);
    tick(2, silenzioso);
    EXPECT_EQ(inAttesa->scena(), kLauncherScene);
}

class FrozenClockTest : public TurnClockTest, public ::testing::WithParamInterface<bool> {
protected:
    engine::GameObject& pannello(Giocatore& g) {
        return GetParam() ? *g.stanza()->PannelloAvversarioDisconnesso : *g.tavolo()->EndGamePanel;
    }
};

TEST_P(FrozenClockTest, NeitherClockMovesNorForcesAMoveWhileAPanelShows) {
    ManagerPointer& orologio = *diTurno->orologio();
    pannello(*diTurno).setActive(true);
    tick();
    const float fermo = orologio.ContaTurno;
    // A copy, since a reference would compare the text with itself after the wait.
    const std::string mostrato = testo(*diTurno, 0);
    // Longer than a whole turn, so a running clock would have forced a move, yet short of the 76
    // seconds after which the waiting device leaves.
    secondi(40.0);
    EXPECT_EQ(orologio.ContaTurno, fermo);
    EXPECT_EQ(orologio.MosseAuto, 0);
    EXPECT_EQ(testo(*diTurno, 0), mostrato);
    EXPECT_TRUE(orologio.ImmaginiContatoriTempo[0]->gameObject().activeSelf()) << "still drawn";

    pannello(*diTurno).setActive(false);
    tick();
    EXPECT_GT(orologio.ContaTurno, fermo);
}

INSTANTIATE_TEST_SUITE_P(Panels, FrozenClockTest, ::testing::Values(false, true),
                         [](const auto& caso) { return caso.param ? "OpponentLeft" : "Results"; });

// With no time counted the text stays at 30, where a running clock would read 29 after its first
// frame.
TEST_F(TurnClockTest, AClockStartedUnderAPanelShowsTheWholeTurn) {
    ManagerPointer& orologio = *inAttesa->orologio();
    inAttesa->tavolo()->EndGamePanel->setActive(true);
    orologio.StartCronometro(true);
    tick();
    EXPECT_EQ(testo(*inAttesa, 0), "30");
    EXPECT_EQ(testo(*inAttesa, 1), "");
}

// Where a card lies on the screen of the player's camera.
engine::Vector2 suSchermo(Giocatore& g, CardId carta) {
    // Card ids start at 1 and the array at 0, hence the subtraction below.
    const auto* telecamera = g.device.world().findObjectOfType<engine::CameraView>();
    const engine::GameObject& oggetto = *g.tavolo()->Cards[static_cast<std::size_t>(carta - 1)];
    const engine::Vector3 punto = telecamera->camera().worldToScreenPoint(oggetto.transform().position());
    return {punto.x, punto.y};
}

TEST_F(TurnClockTest, ATapReachesTheControllerWithTheCardHitOrMinusOne) {
    // A card still travelling could have left the point computed for the tap.
    ASSERT_TRUE(finche([&] { return CardProperties::NessunaCartaInMovimento(diTurno->device); }, 5.0));
    ManagerPointer& orologio = *diTurno->orologio();

    diTurno->device.log().clearRecent();
    orologio.ActionButtonPressed({2.0f, 2.0f});
    EXPECT_TRUE(diTurno->device.log().contains("selezionato nulla"));
    EXPECT_FALSE(diTurno->device.log().contains("errore nell'assegnazione del comunicatore"));
    EXPECT_EQ(diTurno->tavolo()->CarteMaster.size(), 3u);

    const CardId giocata = diTurno->tavolo()->CarteMaster[1];
    // Set by hand so that the reset to 0 can be seen.
    orologio.MosseAuto = 2;
    orologio.ActionButtonPressed(suSchermo(*diTurno, giocata));
    EXPECT_EQ(orologio.MosseAuto, 0) << "a card picked by hand ends the run of forced moves";
    ASSERT_TRUE(finche([&] { return inAttesa->tavolo()->CarteOpponent.size() == 2; }, 2.0));
    EXPECT_THAT(diTurno->tavolo()->CarteMaster, ::testing::Not(::testing::Contains(giocata)));
}

}  // namespace
}  // namespace scopa::testing
