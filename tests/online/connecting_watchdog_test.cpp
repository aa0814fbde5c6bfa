/*
 * Checks that the connecting panel gives up on a connection that never completes. SetUp puts one
 * player behind a link that withholds all traffic and finds the panel, and each attempt then shows
 * the panel and asks for a match. The test counts time in whole frames around the 15 second limit.
 */
#include "net/faulty_link.h"
#include "online/panel_connettendomi.h"
#include "online_fixture.h"

namespace scopa::testing {
namespace {

// A connection that never completes: the link holds everything far longer
// than the watchdog waits.
class ConnectingWatchdogTest : public OnlineTest {
protected:
    void SetUp() override {
        luca = &aggiungi("Luca");
        collegamento.attach(luca->device);
        collegamento.setDelay(600'000, 600'000);
        luca->device.scenes().add(kLoadingConnectionScene, [](engine::Device& d) { d.createObject("Loading"); });
        pannello = luca->device.world().findObjectOfType<PanelConnettendomi>(true);
        ASSERT_NE(pannello, nullptr);
    }

    // What the menu's play button does: shows the panel and connects.
    void provaAConnettere() {
        pannello->gameObject().setActive(true);
        luca->chiediPartita(casuale(false));
    }

    // Set in SetUp, because the player exists only after aggiungi; the panel belongs to that
    // player's world.
    Giocatore* luca = nullptr;
    net::FaultyLink collegamento{hub};
    PanelConnettendomi* pannello = nullptr;
};

TEST_F(ConnectingWatchdogTest, GivesUpAfterFifteenSecondsAndLoadsTheLoadingSceneOnTheFourthTime) {
    for (int tentativo = 1; tentativo <= 3; ++tentativo) {
        SCOPED_TRACE(tentativo);
        provaAConnettere();
        // Stops one frame short of the limit, where the panel must still be up; the two ticks that
        // follow carry the time past it.
        secondi(15.0 - kFrame);
        EXPECT_TRUE(pannello->gameObject().activeSelf());
        EXPECT_TRUE(luca->client().isConnected());
        tick(2);
        EXPECT_FALSE(pannello->gameObject().activeSelf());
        EXPECT_FALSE(luca->client().isConnected());
        EXPECT_TRUE(pannello->PanelNoConnessione->activeSelf());
        // The count must grow over the attempts, 1, 2, 3, since the fourth failure loads another
        // scene instead.
        EXPECT_EQ(pannello->countError, tentativo);
    }
    provaAConnettere();
    secondi(15.0 + 2 * kFrame);
    EXPECT_EQ(luca->scena(), kLoadingConnectionScene);
}

}  // namespace
}  // namespace scopa::testing
