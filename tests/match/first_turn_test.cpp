#include <gtest/gtest.h>

#include "match/match_hooks.h"
#include "match_fixture.h"

namespace scopa::testing {
namespace {

// What one device shows of the turn, frame by frame, from the ready
// announcements on.
struct FirstTurnSeen {
    int promptFrame = -1;  // the first frame a prompt shows
    int clockFrame = -1;   // the first frame a clock starts
    bool stillWhenShown = false;
};

class FirstTurn : public MatchTest {
protected:
    // Runs frames until both devices show their first turn, noting when
    // each did and whether its cards were all still by then.
    void runToTheFirstTurn(std::vector<MatchPeer*> peers) {
        seen.assign(peers.size(), {});
        for (MatchPeer* peer : peers) peer->cs().SendReady();
        for (int frame = 0; frame < frames(20.0); ++frame) {
            match.tick();
            bool allShown = true;
            for (std::size_t i = 0; i < peers.size(); ++i) {
                MatchPeer& peer = *peers[i];
                FirstTurnSeen& s = seen[i];
                const bool started = std::ranges::count_if(peer.clock.calls, [](const std::string& call) {
                                         return call.starts_with("StartCronometro");
                                     }) > 0;
                if (s.clockFrame < 0 && started) s.clockFrame = frame;
                if (s.promptFrame < 0 && peer.table.promptShown() >= 0) {
                    s.promptFrame = frame;
                    s.stillWhenShown = CardProperties::NessunaCartaInMovimento(peer.device) &&
                                       !peer.cs().inAnimationDaiCarte;
                }
                allShown = allShown && s.promptFrame >= 0 && s.clockFrame >= 0;
            }
            if (allShown) return;
        }
        FAIL() << "the first turn never showed on every device";
    }

    std::vector<FirstTurnSeen> seen;
};

// Both devices deal for about five seconds (the deck shows for four, then
// leaves); only then does either show whose turn it is and start a clock,
// both in the same frame, and within a frame of each other.
TEST_F(FirstTurn, ThePromptAndTheClockWaitForTheDealToSettleOnBothDevices) {
    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
    ASSERT_TRUE(match.seatOnline(master, guest));
    runToTheFirstTurn({&master, &guest});
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].stillWhenShown) << i;
        EXPECT_EQ(seen[i].promptFrame, seen[i].clockFrame) << i;
        EXPECT_GT(seen[i].promptFrame * kFrame, 4.0) << i;
    }
    EXPECT_LE(std::abs(seen[0].promptFrame - seen[1].promptFrame), 2);
    // One player's turn on both devices: the prompt of the turn and the
    // other's wait.
    EXPECT_NE(master.table.promptShown(), guest.table.promptShown());
    for (MatchPeer* peer : {&master, &guest}) {
        EXPECT_TRUE(peer->table.promptShown() == 0 || peer->table.promptShown() == 2);
        EXPECT_FALSE(peer->cs().ToccoInAttesa());
    }
}

// A tap on a card while the deal is flying in is not played, and the table
// is told so that it can show the tap was heard; once the turn shows, the
// same tap plays.
TEST_F(FirstTurn, ATapDuringTheDealIsAnsweredOnScreenAndNotPlayed) {
    MatchPeer& master = match.addPeer("master", 11);
    ASSERT_TRUE(match.seatBot(master));
    std::vector<int> answered;
    master.device.statics<MatchHooks>().ToccoInAttesa = [&answered](int carta) { answered.push_back(carta); };
    master.cs().SendReady();
    ASSERT_TRUE(match.runUntil([&] { return master.stato().CarteMaster.size() == 3; }));
    match.seconds(2.5);
    ASSERT_TRUE(master.cs().ToccoInAttesa());
    const CardId carta = master.stato().CarteMaster.front();
    master.cs().SelezionataCarta(carta);
    master.cs().SelezionataCarta(-1);
    EXPECT_EQ(answered, (std::vector<int>{carta})) << "a tap on the bare table needs no answer";
    EXPECT_EQ(master.stato().CarteMaster.size(), 3U);
    EXPECT_EQ(master.table.promptShown(), -1);

    ASSERT_TRUE(match.runUntil([&] { return !master.cs().ToccoInAttesa(); }));
    if (!master.cs().chiInizia) GTEST_SKIP() << "this seed's bot opens the game";
    master.cs().SelezionataCarta(carta);
    EXPECT_EQ(master.stato().CarteMaster.size(), 2U);
}

// A card that never arrives must not stall the game: the turn begins
// anyway, eight seconds after its message.
TEST_F(FirstTurn, ACardThatNeverSettlesDelaysTheTurnByEightSecondsAtMost) {
    MatchPeer& master = match.addPeer("master", 11);
    ASSERT_TRUE(match.seatBot(master));
    ASSERT_TRUE(match.startGame());
    // A chosen card holds still wherever it is sent.
    CardProperties& ferma = master.table.carta(master.stato().CarteTavolo.front());
    ferma.SetAnimationSelect(AnimazioneSelezione::Scelta);
    ferma.SetDesination({50.0f, 0.0f, 0.0f}, 0.0f);
    master.clock.calls.clear();
    master.cs().ChangeTurn(master.cs().IsMasterClient());
    EXPECT_EQ(master.clock.calls, (std::vector<std::string>{"StopCronometro"}));
    EXPECT_TRUE(master.cs().ToccoInAttesa());
    const int dopo = framesUntil([&] { return master.clock.calls.size() > 1; }, frames(10.0));
    EXPECT_NEAR(dopo * kFrame, 8.0, 2 * kFrame);
    EXPECT_EQ(master.clock.calls.back(), "StartCronometro mio");
    EXPECT_EQ(master.table.promptShown(), 0);
    EXPECT_TRUE(master.device.log().contains("the turn begins anyway"));
}

}  // namespace
}  // namespace scopa::testing
