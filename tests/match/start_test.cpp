#include <gtest/gtest.h>

#include "match_fixture.h"
#include "net/call_observer.h"
#include "rules/move_log.h"

namespace scopa::testing {
namespace {

// Keeps the sender and the name of each call and drops the rest, so one comparison covers both the
// order and who sent what.
std::vector<std::string> nomi(const std::vector<WireCall>& journal) {
    std::vector<std::string> righe;
    for (const WireCall& call : journal) righe.push_back(call.device + " " + call.name);
    return righe;
}

class StartOrder : public MatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(StartOrder, FromTheFullRoomToTheFirstPlay) {
    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
    master.setup().PlayFriendState = GetParam();
    ASSERT_TRUE(match.seatOnline(master, guest));
    ASSERT_TRUE(match.startGame());

    MatchPeer& primo = master.cs().chiInizia ? master : guest;
    ASSERT_TRUE(primo.sceltaAperta());
    primo.giocaPrimaCarta();
    ASSERT_TRUE(match.runUntil([&] { return guest.stato().CarteMaster.size() + guest.stato().CarteOpponent.size() == 5; }));

    std::vector<std::string> attese{"master GetReady", "guest GetReady", "guest StartGame"};
    if (GetParam() != 0) attese.push_back("master SettaIfFalsetta");
    attese.insert(attese.end(), {"master Ricevi3Carte", "master RiceviCarteTavoloIniziali", "master ChangeTurn"});
    // The master's own move goes to itself without touching the wire.
    if (&primo == &guest) attese.push_back("guest MasterCalledMove");
    attese.push_back("master RiceviMossa");
    EXPECT_EQ(nomi(match.journal), attese);

    // Both devices hold the same game, each from its own side.
    EXPECT_EQ(master.stato().CarteMaster, guest.stato().CarteOpponent);
    EXPECT_EQ(master.stato().CarteOpponent, guest.stato().CarteMaster);
    EXPECT_EQ(master.stato().CarteTavolo, guest.stato().CarteTavolo);
    EXPECT_EQ(master.table.hud->NomeAvversario->text, "LUCA");
    EXPECT_EQ(guest.table.hud->NomeAvversario->text, "MARCO");
    // Each player's own name stands at the table too.
    EXPECT_EQ(master.table.hud->NomeMio->text, "MARCO");
    EXPECT_EQ(guest.table.hud->NomeMio->text, "LUCA");
    EXPECT_FALSE(master.table.connectingPanel->activeSelf());
    EXPECT_FALSE(guest.table.connectingPanel->activeSelf());
    EXPECT_FALSE(master.client().roomIsOpen());
    EXPECT_EQ(master.clock.segnalatore, master.controller());
    EXPECT_EQ(master.controller()->gameObject().name(), "MioComunicatore");
}

INSTANTIATE_TEST_SUITE_P(RandomAndFriend, StartOrder, ::testing::Values(0, 1));

TEST_F(MatchTest, TheFirstDealLocksTapsForTheDeckViewTime) {
    MatchPeer& master = match.addPeer("master", 11);
    ASSERT_TRUE(match.seatBot(master));
    master.cs().SendReady();
    // The lock must be seen to rise first: before the deal the flag is still down, and the count
    // below would end at once.
    ASSERT_TRUE(match.runUntil([&] { return master.cs().inAnimationDaiCarte; }));
    // The master's reset lengthens the first deal's deck view to 3 + 1 s.
    const int bloccati = framesUntil([&] { return !master.cs().inAnimationDaiCarte; });
    EXPECT_NEAR(bloccati * kFrame, 4.0, 2 * kFrame);
    EXPECT_EQ(master.table.hud->NomeAvversario->text, "Player123456");
}

// A device whose frames stood still can hear its hand dealt, and see the
// deal's tap lock end, before the turn message that came with the deal:
// until that message gives it the turn, its hand is not its to play.
TEST_F(MatchTest, AHandDealtBeforeItsTurnMessageWaitsForTheTurn) {
    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
    ASSERT_TRUE(match.seatOnline(master, guest));
    match.seconds(0.5);
    std::vector<CardId> mazzo;
    // Cards 1 to 6 are in the two hands below and 7 to 10 are left out, so no card is in two
    // places.
    for (CardId c = 11; c <= kUltimaCarta; ++c) mazzo.push_back(c);
    // Called straight on the guest, so the hand comes without a ChangeTurn. The second list is the
    // guest's own hand, which its state keeps as CarteMaster.
    guest.cs().Ricevi3Carte(1, {1, 2, 3}, {4, 5, 6}, mazzo);
    // Five seconds outlast the deal's lock, so the lock is not what holds back the tap below.
    match.seconds(5.0);
    ASSERT_FALSE(guest.cs().inAnimationDaiCarte);
    ASSERT_EQ(guest.stato().CarteMaster, (std::vector<CardId>{4, 5, 6}));

    guest.cs().SelezionataCarta(4);
    match.seconds(0.5);
    EXPECT_TRUE(guest.device.log().contains("Turno dell'avversario"));
    EXPECT_EQ(guest.stato().CarteMaster, (std::vector<CardId>{4, 5, 6}));
    // Nothing went to the master either: the tap was stopped on the guest itself.
    EXPECT_EQ(std::ranges::count_if(match.journal, [](const WireCall& c) { return c.name == "MasterCalledMove"; }), 0);
}

// The other device's move log, like the master's, holds this game's moves
// from the first deal on: the history shows this game alone.
TEST_F(MatchTest, BothDevicesStartAGameWithAnEmptyMoveLog) {
    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
    ASSERT_TRUE(match.seatOnline(master, guest));
    for (MatchPeer* peer : {&master, &guest}) {
        AggiungiMossa(peer->device, idMossa::LastMove, true, false, {1, 2}, MoveContext{false, 36});
    }
    ASSERT_TRUE(match.startGame());
    EXPECT_TRUE(constantVariables(master.device).ListaMosse.empty());
    EXPECT_TRUE(constantVariables(guest.device).ListaMosse.empty());
}

TEST_F(MatchTest, BotRematchAfterARefusalDoesNothingUntilTheNextGame) {
    MatchPeer& master = match.addPeer("master", 11);
    ASSERT_TRUE(match.seatBot(master));
    ASSERT_TRUE(match.startGame());
    CardsManager::statics(master.device).FakeIARejectMatch = true;
    // A copy, not a reference, or the hand would later be compared with itself.
    const auto mano = master.stato().CarteMaster;
    const int turno = master.turno();
    master.cs().AskReplay();
    match.seconds(1.0);
    EXPECT_EQ(master.stato().CarteMaster, mano);
    EXPECT_EQ(master.turno(), turno);
}

TEST_F(MatchTest, AcceptedBotRematchDealsAFreshGameOnTheSameTable) {
    MatchPeer& master = match.addPeer("master", 11);
    ASSERT_TRUE(match.seatBot(master));
    ASSERT_TRUE(match.startGame());
    // A bot game's calls never leave the device: count them as they run.
    int turni = 0;
    master.device.statics<net::CallObserver>().onCall = [&turni](std::string_view nome, net::CallDirection verso) {
        if (verso == net::CallDirection::Delivered && nome == "ChangeTurn") ++turni;
    };
    CardsManager& stato = master.stato();
    // As a finished game leaves it: nothing in play, the cards in the piles.
    stato.ScopeMaster = 2;
    stato.VinteCarteMaster = {1, 2, 3};
    stato.CarteMaster.clear();
    stato.CarteOpponent.clear();
    stato.CarteTavolo.clear();
    stato.CarteMazzoRimanenti.clear();
    stato.gameEnded = true;
    // The bot answers at random; ask until it says yes.
    for (int tentativo = 0; tentativo < 20 && stato.gameEnded; ++tentativo) {
        CardsManager::statics(master.device).FakeIARejectMatch = false;
        master.cs().AskReplay();
    }
    ASSERT_FALSE(stato.gameEnded) << "the bot never accepted";
    ASSERT_TRUE(match.runUntil([&] { return turni == 1; }));
    EXPECT_EQ(master.turno(), 1);
    EXPECT_EQ(stato.CarteMaster.size(), 3u);
    EXPECT_EQ(stato.ScopeMaster, 0);
    EXPECT_TRUE(stato.VinteCarteMaster.empty());
    EXPECT_EQ(stato.CarteTavolo.size(), 4u);
    EXPECT_EQ(stato.CarteMazzoRimanenti.size(), 30u);
    EXPECT_TRUE(constantVariables(master.device).ListaMosse.empty());
}

TEST_F(MatchTest, AnOnlineRematchAskedByOnePlayerLoadsNothing) {
    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
    ASSERT_TRUE(match.seatOnline(master, guest));
    ASSERT_TRUE(match.startGame());
    guest.cs().AskReplay();
    match.seconds(1.0);
    // The guest's request is noted on the master, whose own flag stays down. With only one of the
    // two set, no scene loads and both controllers stay in place.
    EXPECT_TRUE(master.cs().askReplayClient);
    EXPECT_FALSE(master.cs().askReplayMaster);
    EXPECT_FALSE(master.device.scenes().isLoading());
    EXPECT_NE(master.controller(), nullptr);
    EXPECT_NE(guest.controller(), nullptr);
}

}  // namespace
}  // namespace scopa::testing
