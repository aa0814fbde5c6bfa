/*
 * Runs the results menu on simulated devices and checks which name lands in which label. Peers are
 * seated first, then each device gets its CardsManager and panel and the peers settle. Only after
 * that does InizializzaMenu run, and the labels are read straight afterwards.
 */
#include <gtest/gtest.h>

#include "net/room_fixture.h"
#include "rules/match_setup.h"
#include "rules/cards_manager.h"
#include "scoring/menu_endgame.h"
#include "scoring/results_fixture.h"

namespace scopa::testing {
namespace {

class ResultsNames : public net::testing::RoomTest {
protected:
    ResultsPanel tableOn(net::testing::Peer& peer) {
        peer.device.createObject("CardsManager").addComponent<CardsManager>();
        return buildResultsPanel(peer.device);
    }
};

// Each device puts its own player in the local column, whichever of the two
// is the master client.
TEST_F(ResultsNames, EachDeviceShowsItsOwnPlayerFirst) {
    net::testing::Peer& master = addPeer("master");
    net::testing::Peer& guest = addPeer("guest");
    seatTwo(master, guest);
    ResultsPanel suMaster = tableOn(master);
    ResultsPanel suGuest = tableOn(guest);
    settle();

    suMaster.menu->InizializzaMenu();
    suGuest.menu->InizializzaMenu();

    EXPECT_EQ(suMaster.nomeMaster->text, "MARCO");
    EXPECT_EQ(suMaster.nomeOpponent->text, "LUCA");
    // Despite its name, nomeMaster is the local column: on the guest it reads LUCA, and MARCO
    // moves to nomeOpponent.
    EXPECT_EQ(suGuest.nomeMaster->text, "LUCA");
    EXPECT_EQ(suGuest.nomeOpponent->text, "MARCO");
}

TEST_F(ResultsNames, ABotMatchNamesTheBotAsTheOpponent) {
    net::testing::Peer& alone = addPeer("alone");
    connect(alone, "1Classica", "MARCO");
    createRoom(alone, "Tavolo");
    // No second peer joins this room, so the opponent's label depends on this value being set
    // before InizializzaMenu runs.
    alone.device.statics<MatchSetup>().PublicRandomPlayerName = "Player314159";
    ResultsPanel panel = tableOn(alone);
    settle();

    panel.menu->InizializzaMenu();

    EXPECT_EQ(panel.nomeMaster->text, "MARCO");
    EXPECT_EQ(panel.nomeOpponent->text, "Player314159");
}

}  // namespace
}  // namespace scopa::testing
